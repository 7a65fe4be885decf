#pragma once
// Draws a mesh with materials: a procedural primitive named by `mesh` (box, rounded_box,
// cylinder, sphere, plane, wheel) sized by the fields below, or a mesh set from code.
// Materials come from resources by name unless set from code; `material()` gives this
// object its own copy (made on the first call) so that changes stay on this object.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class C>
class TypeBuilder;
class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    // Full extents: box and rounded_box (x, y, z), plane (x, z); cylinder (along Y) and
    // sphere: x the diameter, y the height; wheel (axle along X): x the diameter, y the width.
    Vec3 size{1, 1, 1};
    float radius = 0.1f;     // rounded_box: corner radius
    float rimRatio = 0.65f;  // wheel: rim radius over tyre radius
    std::int32_t segments = 24;
    std::string materialName = "Standard";  // submesh 0 (the wheel's tyre)
    std::string secondMaterialName;         // submesh 1 (the wheel's rim); empty: the first
    bool castShadows = true;
    bool receiveShadows = true;

    // Set from code, or loaded from the names on first draw.
    std::shared_ptr<Material> sharedMaterial;
    std::shared_ptr<Material> secondSharedMaterial;
    std::shared_ptr<Mesh> customMesh;  // replaces the primitive when set

    // This object's own copy of the submesh's material, made from the shared one on first call.
    Material& material(int submesh = 0);
    // What draws the submesh: the own copy, else the shared material (loaded by name if
    // needed); nullptr when there is none.
    Material* materialFor(int submesh);
    // The mesh that draws: customMesh or the primitive (kept while the fields stay the same).
    std::shared_ptr<Mesh> currentMesh();

    static void Describe(TypeBuilder<MeshRenderer>& t);

private:
    std::shared_ptr<Material>& shared(int submesh);
    std::shared_ptr<Material> own_[2];
    std::string loaded_[2];  // names the shared materials were loaded from
    std::shared_ptr<Mesh> primitive_;
    std::string primitiveKey_;
};

}  // namespace engine
