#include "engine/render/MeshRenderer.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

std::shared_ptr<Mesh> MakePrimitive(const std::string& kind, Vec3 s, float radius, float rim,
                                    int segments) {
    if (kind == "box") return Mesh::Box(s);
    if (kind == "rounded_box") return Mesh::RoundedBox(s, radius, segments);
    if (kind == "cylinder") return Mesh::Cylinder(s.x / 2, s.y, segments);
    if (kind == "sphere") return Mesh::Sphere(s.x / 2, segments);
    if (kind == "plane") return Mesh::Plane(s.x, s.z);
    if (kind == "wheel") return Mesh::Wheel(s.x / 2, s.y, rim * s.x / 2, segments);
    return nullptr;
}

}  // namespace

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("radius", &MeshRenderer::radius)
        .field("rimRatio", &MeshRenderer::rimRatio)
        // Enough for a smooth wheel; a sphere of 256 is 33,000 vertices.
        .field("segments", &MeshRenderer::segments)
        .range(3, 256)
        .field("materialName", &MeshRenderer::materialName)
        .field("secondMaterialName", &MeshRenderer::secondMaterialName)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

std::shared_ptr<Material>& MeshRenderer::shared(int submesh) {
    return submesh == 0 ? sharedMaterial : secondSharedMaterial;
}

Material& MeshRenderer::material(int submesh) {
    const int i = submesh == 0 ? 0 : 1;
    if (!own_[i]) {
        Material* from = materialFor(i);
        own_[i] = std::make_shared<Material>(from ? *from : Material());
        shared(i) = own_[i];  // later loads by name must not replace this object's copy
        loaded_[i] = i == 0 ? materialName : secondMaterialName;
    }
    return *own_[i];
}

Material* MeshRenderer::materialFor(int submesh) {
    const int i = submesh == 0 ? 0 : 1;
    if (own_[i]) return own_[i].get();
    const std::string& name = i == 0 ? materialName : secondMaterialName;
    if (i == 1 && name.empty() && !secondSharedMaterial) return materialFor(0);
    std::shared_ptr<Material>& slot = shared(i);
    const bool setFromCode = slot && loaded_[i].empty();
    if (!setFromCode && loaded_[i] != name) {
        loaded_[i] = name;  // first, so a broken file is reported once, not every frame
        slot = name.empty() ? nullptr : Materials::Find(name);
        if (!slot && !name.empty())
            Log("MeshRenderer on " + object().name() + ": no material \"" + name + "\"");
    }
    return slot.get();
}

std::shared_ptr<Mesh> MeshRenderer::currentMesh() {
    if (customMesh) return customMesh;
    // Primitives with the same settings share one mesh (a car's four wheels).
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    std::string key = mesh;
    for (float f : {size.x, size.y, size.z, radius, rimRatio, float(segments)})
        key += " " + std::to_string(f);
    if (primitive_ && key == primitiveKey_) return primitive_;
    primitiveKey_ = key;
    primitive_ = cache[key].lock();
    if (!primitive_) {
        primitive_ = MakePrimitive(mesh, size, radius, rimRatio, segments);
        if (!primitive_) Log("MeshRenderer on " + object().name() + ": no mesh \"" + mesh + "\"");
        cache[key] = primitive_;
    }
    return primitive_;
}

}  // namespace engine
