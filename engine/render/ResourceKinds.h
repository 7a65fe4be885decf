#pragma once
namespace engine {
// Adds the material kind ("material:NAME" or null) for std::shared_ptr<Material> fields and
// the shader kind ("shader:NAME" or null) for std::shared_ptr<Shader> fields.
void RegisterResourceKinds();
}  // namespace engine
