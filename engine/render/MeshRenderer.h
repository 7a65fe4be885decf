#pragma once
// Draws a mesh with materials: a procedural primitive named by `mesh` (box, rounded_box,
// cylinder, sphere, plane, wheel, spoked_wheel, body) sized by the fields below, or a mesh set
// from code. A primitive whose fields cannot make it (a body's profile set from code with too
// few points) draws nothing and logs one line.
// Materials come from resources by name unless set from code; `material()` gives this
// object its own copy (made on the first call) so that changes stay on this object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

template <class C>
class TypeBuilder;
class Material;
class Mesh;

// A body's side silhouette: 3 to 128 points, checked where a scene file gives them.
struct Profile {
    std::vector<Vec2> points;
    bool operator==(const Profile&) const = default;
};

// The scene-file kind of Profile fields; RegisterRenderTypes adds it.
void RegisterProfileKind();

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    // Full extents: box and rounded_box (x, y, z), plane (x, z); cylinder (along Y) and
    // sphere: x the diameter, y the height; wheel (axle along X): x the diameter, y the width.
    Vec3 size{1, 1, 1};
    float radius = 0.1f;      // rounded_box: corner radius
    float rimRatio = 0.65f;   // wheel, spoked_wheel: rim radius over tyre radius
    std::int32_t spokes = 5;  // spoked_wheel: 3 to 12
    float dish = 0.4f;        // spoked_wheel: hub sunk from the lip, 0 to 1 of the half width
    Profile profile;          // body: (along the car, front +, up) points
    float width = 1.8f;       // body: across the car (X)
    float bevel = 0.12f;      // body: radius of the rounded side edges
    std::int32_t segments = 24;
    std::string materialName = "Standard";  // submesh 0 (the wheel's tyre)
    std::string secondMaterialName;         // submesh 1 (the wheel's rim); empty: the first
    bool castShadows = true;
    bool receiveShadows = true;
    // Submesh 0 draws with that renderer's material (its own copy once it has one), so the
    // panels of a car body wear what the body wears: one skin downloaded onto the body shows
    // on its doors, hood and roof too. Followed one step only, so a loop cannot form.
    Ref<MeshRenderer> materialFrom;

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
    Material* ownMaterialFor(int submesh);  // without materialFrom
    std::shared_ptr<Material>& shared(int submesh);
    std::shared_ptr<Material> own_[2];
    std::string loaded_[2];  // names the shared materials were loaded from
    struct Shape {
        std::string mesh;
        Vec3 size;
        float radius, rimRatio;
        std::int32_t spokes;
        float dish;
        Profile profile;
        float width, bevel;
        std::int32_t segments;
    };
    Shape shape() const;
    bool Built() const;  // primitive_ was made from the fields as they are now
    std::shared_ptr<Mesh> primitive_;
    std::optional<Shape> built_;  // what primitive_ was made from
};

}  // namespace engine
