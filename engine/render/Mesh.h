#pragma once
// Triangle meshes with positions, normals and UVs, and the procedural primitives the scenes
// use. Submeshes are index ranges, each drawn with its own material. GPU buffers are made on
// the first draw. Outward faces wind counter-clockwise about their normal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

class Mesh {
public:
    struct Submesh {
        std::uint32_t first = 0, count = 0;  // in indices
    };

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Submesh> submeshes;  // empty: one submesh of every index

    int submeshCount() const { return submeshes.empty() ? 1 : int(submeshes.size()); }
    Submesh submesh(int i) const;
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    // Call after changing vertices or indices of a mesh already drawn.
    void MarkDirty() { dirty_ = true; }

    // Centred on the origin. `size` is the full extent.
    static std::shared_ptr<Mesh> Box(Vec3 size);
    static std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments);
    // Axis along Y.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments);
    // In the XZ plane, facing +Y: a grid of cells of about kPlaneCell metres, at most
    // kMaxPlaneCells a side.
    static std::shared_ptr<Mesh> Plane(float width, float depth);
    static constexpr float kPlaneCell = 1.0f;
    static constexpr int kMaxPlaneCells = 64;
    // Axis along X (a car's axle): submesh 0 the tyre, submesh 1 the rim.
    static std::shared_ptr<Mesh> Wheel(float radius, float width, float rimRadius, int segments);
    // The same tyre around a rim of `spokes` spokes (3 to 12) sunk `dish` (0 to 1, of the half
    // width) from the lip to the hub, on both faces; submesh 0 also holds the dark wheel well
    // behind the spokes. nullptr when the spoke count is outside 3 to 12.
    static std::shared_ptr<Mesh> SpokedWheel(float radius, float width, float rimRadius, int spokes,
                                             float dish, int segments);
    // A car body: the closed side silhouette `profile` (x along the car, front at +x, y up)
    // extruded across `width` (along X; the profile's x becomes Z), its side edges rounded by
    // `bevel` in segments / 6 steps, normals smooth except at corners sharper than 45 degrees.
    // nullptr for fewer than kMinProfilePoints or more than kMaxProfilePoints points, a point
    // that is not finite, a width not above 0, or a profile that encloses no area.
    static constexpr int kMinProfilePoints = 3, kMaxProfilePoints = 128;
    static std::shared_ptr<Mesh> Body(const std::vector<Vec2>& profile, float width, float bevel,
                                      int segments);

    // GL: binds the vertex array, uploading first when needed; needs a current context.
    void Bind();

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool dirty_ = true;
};

}  // namespace engine
