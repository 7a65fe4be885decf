/*
 * Generates primitive meshes on the CPU and uploads them to OpenGL when they are first bound. Each
 * generator feeds positions and outward normals to a Builder, which derives the triangle winding
 * from those normals and appends to one vertex and one index list. Vertices are shared inside a
 * smooth patch and repeated where the normal must jump, which keeps hard edges hard. The wheels
 * also split their indices into submeshes, closed in order as the parts are finished. Generating
 * needs no GL context, but Bind does, and so does destroying a mesh that has been bound.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <numeric>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

// Builds a mesh; triangles are turned to wind counter-clockwise about their vertex normals,
// so each primitive only has to get its normals right.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    // Normals may come in at any length except zero, which would normalize to NaN. The returned
    // index is what Tri and Quad take.
    std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        n = glm::normalize(n);
        mesh->vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        return std::uint32_t(mesh->vertices.size() - 1);
    }
    glm::vec3 Pos(std::uint32_t i) const {
        const Vertex& v = mesh->vertices[i];
        return {v.px, v.py, v.pz};
    }
    glm::vec3 Normal(std::uint32_t i) const {
        const Vertex& v = mesh->vertices[i];
        return {v.nx, v.ny, v.nz};
    }
    // The cross product gives the side from which a, b, c run counter-clockwise; if it opposes the
    // summed normals, two corners are swapped. With upward normals, (0,0,0), (1,0,0), (0,0,1) has
    // the cross product (0,-1,0), so b and c change places. The three vertices must have been
    // added before.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 face = glm::cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
        if (glm::dot(face, Normal(a) + Normal(b) + Normal(c)) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // The corners must go round the rim in order, either way; the cut runs from a to c and each
    // half is wound on its own.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A grid of (cols + 1) x (rows + 1) vertices from f(u, v) -> (position, normal).
    template <class F>
    void Grid(int cols, int rows, F f) {
        // Indices count from here, so several patches can be appended to one mesh.
        const auto base = std::uint32_t(mesh->vertices.size());
        // Both loops include the last value: on a closed shape the seam column is stored twice,
        // once with u = 0 and once with u = 1, so the texture does not run backwards across the
        // last cell.
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                const glm::vec2 uv(float(i) / cols, float(j) / rows);
                auto [p, n] = f(uv.x, uv.y);
                Add(p, n, uv);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // A row holds cols + 1 vertices. With cols = 2 and base 0, cell i = 1, j = 0 has
                // the corners 1, 2, 5, 4.
                const std::uint32_t a = base + j * (cols + 1) + i;
                Quad(a, a + 1, a + cols + 2, a + cols + 1);
            }
    }
    // Claims all indices added since the previous submesh ended, so it must be called after a
    // part's last triangle and before the next part's first.
    void EndSubmesh() {
        const std::uint32_t first =
            mesh->submeshes.empty() ? 0
                                    : mesh->submeshes.back().first + mesh->submeshes.back().count;
        mesh->submeshes.push_back({first, std::uint32_t(mesh->indices.size()) - first});
    }
    // Revolves a profile of (x, radius) points about the X axis; each profile segment gets
    // its own normal, so edges between segments stay sharp.
    void Lathe(const std::vector<glm::vec2>& profile, int segments) {
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            const glm::vec2 a = profile[k], b = profile[k + 1];
            const glm::vec2 d = b - a;
            // A repeated point has no direction, and normalizing it would give NaN normals.
            if (glm::length(d) < 1e-6f) continue;
            // The left of the walking direction; profiles are given so that it is outward.
            const glm::vec2 n2 = glm::normalize(glm::vec2(-d.y, d.x));
            // u turns about the axis and v walks the segment. A step along +X has the 2D normal
            // (0, 1), away from the axis; a step towards the axis has (1, 0), which faces +X.
            // Walking a profile backwards therefore turns its surface inside out.
            Grid(segments, 1, [&](float u, float v) {
                const float phi = u * 2 * kPi;
                const glm::vec2 p = glm::mix(a, b, v);
                const float c = std::cos(phi), s = std::sin(phi);
                return std::pair{glm::vec3(p.x, p.y * c, p.y * s),
                                 glm::vec3(n2.x, n2.y * c, n2.y * s)};
            });
        }
    }
};

// Two axes spanning the face with normal n.
void FaceAxes(glm::vec3 n, glm::vec3& u, glm::vec3& v) {
    // Meant for unit axis normals: v is an axis that is not parallel to n, and u = v x n completes
    // the frame. For n = +Y this gives v = +Z and u = -X.
    v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    u = glm::cross(v, n);
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise, 0 when they lie on
// one line. (0,0), (1,0), (0,1) gives 1.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Ear clipping of a counter-clockwise polygon. One that crosses itself stops being cut where
// no ear is left, instead of looping.
std::vector<std::array<int, 3>> Triangulate(const std::vector<glm::vec2>& p) {
    // Indices of the corners not yet cut off, still in polygon order. A simple polygon of n points
    // loses one per round and ends with n - 2 triangles.
    std::vector<int> left(p.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<std::array<int, 3>> out;
    while (left.size() > 3) {
        bool cut = false;
        for (std::size_t i = 0; i < left.size() && !cut; ++i) {
            const int a = left[(i + left.size() - 1) % left.size()], b = left[i],
                      c = left[(i + 1) % left.size()];
            if (Cross(p[a], p[b], p[c]) <= 1e-9f) continue;  // reflex or flat
            bool blocked = false;
            // A remaining point inside the candidate triangle, or on its border, means that the
            // cut would cross the polygon.
            for (int j : left)
                if (j != a && j != b && j != c && Cross(p[a], p[b], p[j]) >= 0 &&
                    Cross(p[b], p[c], p[j]) >= 0 && Cross(p[c], p[a], p[j]) >= 0) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            out.push_back({a, b, c});
            // Only the ear's tip goes; its two neighbours become adjacent and may form an ear in
            // the next round.
            left.erase(left.begin() + std::ptrdiff_t(i));
            cut = true;
        }
        if (!cut) break;
    }
    // After an early stop more than three corners remain, so nothing is added here; fewer than
    // three points at the start give no triangles either.
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}

const glm::vec3 kFaces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

// Zero names are skipped, so a mesh that was never bound makes no GL call.
Mesh::~Mesh() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

// Without submeshes the whole index list is the one part. Otherwise i is clamped: with two parts,
// 5 gives the second and -1 the first.
Mesh::Submesh Mesh::submesh(int i) const {
    if (submeshes.empty()) return {0, std::uint32_t(indices.size())};
    return submeshes[std::clamp(i, 0, int(submeshes.size()) - 1)];
}

// Scans all vertices on each call, so keep the result if it is needed often. An empty mesh gives a
// default Vec3 instead of the huge start value.
Vec3 Mesh::boundsMin() const {
    Vec3 m{1e30f, 1e30f, 1e30f};
    for (const Vertex& v : vertices)
        m = {std::min(m.x, v.px), std::min(m.y, v.py), std::min(m.z, v.pz)};
    return vertices.empty() ? Vec3{} : m;
}

Vec3 Mesh::boundsMax() const {
    Vec3 m{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : vertices)
        m = {std::max(m.x, v.px), std::max(m.y, v.py), std::max(m.z, v.pz)};
    return vertices.empty() ? Vec3{} : m;
}

// Each face gets four vertices of its own, 24 in all, for flat normals and a full 0 to 1 texture
// square per face.
std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    Builder b;
    const glm::vec3 h(size.x / 2, size.y / 2, size.z / 2);
    for (const glm::vec3& n : kFaces) {
        glm::vec3 u, v;
        FaceAxes(n, u, v);
        b.Grid(1, 1, [&](float s, float t) {
            // The bracket is a corner of the cube from -1 to 1, stretched by the half size. For
            // size (2, 4, 6), the +X face at s = t = 0 has (1, -1, 1), which becomes (1, -2, 3).
            return std::pair{(n + u * (s * 2 - 1) + v * (t * 2 - 1)) * h, n};
        });
    }
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(Vec3 size, float radius, int segments) {
    const glm::vec3 h(size.x / 2, size.y / 2, size.z / 2);
    // The radius can't exceed half the shortest side, or the inner box used below would have a
    // negative size.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 0) return Box(size);
    const int steps = std::max(2, segments / 6);  // per rounded edge
    // Grid coordinates along one face axis: fine across the two rounded bands, one span
    // across the flat middle.
    auto coords = [&](float half) {
        // With half 1, r 0.2 and steps 2 the values are -1, -0.94, -0.8, 0.8, 0.94, 1.
        std::vector<float> c;
        for (int i = 0; i <= steps; ++i)
            c.push_back(-half + r * (1 - std::cos(kPi / 2 * i / steps)));
        for (int i = steps; i >= 0; --i)
            c.push_back(half - r * (1 - std::cos(kPi / 2 * i / steps)));
        // When the radius equals the half size both bands end at 0; the double would make a row of
        // empty cells.
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    };
    Builder b;
    const glm::vec3 inner = h - glm::vec3(r);
    for (const glm::vec3& n : kFaces) {
        glm::vec3 u, v;
        FaceAxes(n, u, v);
        // u and v are axes, so the dot product picks the matching component of the half size,
        // whatever the sign.
        const float hu = std::abs(glm::dot(glm::abs(u), h)),
                    hv = std::abs(glm::dot(glm::abs(v), h));
        const float hn = std::abs(glm::dot(glm::abs(n), h));
        const std::vector<float> cu = coords(hu), cv = coords(hv);
        const auto base = std::uint32_t(b.mesh->vertices.size());
        for (std::size_t j = 0; j < cv.size(); ++j)
            for (std::size_t i = 0; i < cu.size(); ++i) {
                const glm::vec3 q = n * hn + u * cu[i] + v * cv[j];
                // The nearest point of the box shrunk by r. Since q lies on the outer face, it is
                // at least r away, so the direction below is never zero. Over the flat middle that
                // direction is n; in the bands it tilts towards the neighbouring face, which
                // reaches the shared edge with the same position and normal.
                const glm::vec3 c = glm::clamp(q, -inner, inner);
                const glm::vec3 dir = glm::normalize(q - c);
                b.Add(c + dir * r, dir, {(cu[i] + hu) / (2 * hu), (cv[j] + hv) / (2 * hv)});
            }
        const auto cols = std::uint32_t(cu.size());
        for (std::uint32_t j = 0; j + 1 < cv.size(); ++j)
            for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                const std::uint32_t a = base + j * cols + i;
                b.Quad(a, a + 1, a + cols + 1, a + cols);
            }
    }
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float hh = height / 2;
    b.Grid(segments, 1, [&](float u, float v) {
        const float a = u * 2 * kPi;
        const glm::vec3 n(std::cos(a), 0, std::sin(a));
        return std::pair{n * radius + glm::vec3(0, (v * 2 - 1) * hh, 0), n};
    });
    // The caps repeat the rim points because their normals point along Y while the wall's are
    // horizontal; shared vertices would shade the edge as if it were round.
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, side, 0);
        const std::uint32_t centre = b.Add({0, side * hh, 0}, n, {0.5f, 0.5f});
        const auto first = std::uint32_t(b.mesh->vertices.size());
        // One rim point more than there are segments, so the last triangle can use first + i + 1
        // without wrapping.
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / segments * 2 * kPi;
            b.Add({std::cos(a) * radius, side * hh, std::sin(a) * radius}, n,
                  {0.5f + std::cos(a) / 2, 0.5f + std::sin(a) / 2});
        }
        for (int i = 0; i < segments; ++i) b.Tri(centre, first + i, first + i + 1);
    }
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(4, segments);
    Builder b;
    b.Grid(segments, segments / 2, [&](float u, float v) {
        // Latitude runs from -90 degrees at v = 0 to +90 at v = 1. The first and last rows each
        // shrink to a pole, where one triangle of every quad has no area.
        const float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
        const glm::vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat),
                          std::cos(lat) * std::sin(lon));
        return std::pair{n * radius, n};
    });
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
    // Cells of about a metre (at most 64 a side), so light worked out per vertex
    // interpolates smoothly over a large floor.
    auto cells = [](float extent) {
        // A count that is NaN or infinite has no int value, so it is replaced by one cell before
        // the conversion.
        const float n = std::ceil(std::abs(extent) / kPlaneCell);
        return std::clamp(std::isfinite(n) ? int(n) : 1, 1, kMaxPlaneCells);
    };
    Builder b;
    b.Grid(cells(width), cells(depth), [&](float u, float v) {
        return std::pair{glm::vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), glm::vec3(0, 1, 0)};
    });
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Wheel(float radius, float width, float rimRadius, int segments) {
    segments = std::max(8, segments);
    const float w = width / 2;
    // Leaves some tyre and some rim whatever is asked for. The radius must not be negative, since
    // std::clamp needs its lower bound not to exceed the upper one.
    const float rr = std::clamp(rimRadius, 0.05f * radius, 0.95f * radius);
    // For radius 0.35, rim 0.25 and width 0.2 this is min(0.025, 0.03) = 0.025.
    const float c = std::min(0.25f * (radius - rr), 0.3f * w);  // tread shoulder
    Builder b;
    // Tyre: sidewall, shoulder, tread, shoulder, sidewall (profile from -X to +X, outward).
    b.Lathe(
        {{-w, rr}, {-w, radius - c}, {-w + c, radius}, {w - c, radius}, {w, radius - c}, {w, rr}},
        segments);
    b.EndSubmesh();
    // Rim: a lip flush with the tyre, then a dished face down to the hub, on both sides.
    const float dish = std::min(0.35f * w, 0.3f * rr);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<glm::vec2> profile = {{side * w, rr},
                                          {side * w, rr * 0.88f},
                                          {side * (w - dish), rr * 0.78f},
                                          {side * (w - dish), rr * 0.2f},
                                          {side * (w - dish * 0.5f), rr * 0.12f},
                                          {side * (w - dish * 0.5f), 0.0f}};
        // Lathe's normal is outward for profiles walking inward on the +X side; the -X side
        // walks the other way round, so reverse it.
        if (side < 0) std::reverse(profile.begin(), profile.end());
        b.Lathe(profile, segments);
    }
    b.EndSubmesh();
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::SpokedWheel(float radius, float width, float rimRadius, int spokes,
                                        float dish, int segments) {
    // Unlike Wheel this can return nullptr, so the caller has to check.
    if (spokes < 3 || spokes > 12) return nullptr;
    segments = std::max(8, segments);
    const float w = width / 2;
    const float rr = std::clamp(rimRadius, 0.05f * radius, 0.95f * radius);
    const float c = std::min(0.25f * (radius - rr), 0.3f * w);
    const float depth = std::clamp(dish, 0.0f, 1.0f) * 0.8f * w;  // lip to hub face
    Builder b;
    b.Lathe(
        {{-w, rr}, {-w, radius - c}, {-w + c, radius}, {w - c, radius}, {w, radius - c}, {w, rr}},
        segments);
    // The dark well seen between the spokes, one disc facing each way.
    b.Lathe({{0.02f * w, rr}, {0.02f * w, 0}}, segments);
    // The discs stand 0.04 w apart and are walked in opposite directions, so one faces +X and the
    // other -X.
    b.Lathe({{-0.02f * w, 0}, {-0.02f * w, rr}}, segments);
    // Submesh 0 holds the tyre and the well; the barrel, lips, caps and spokes that follow make up
    // submesh 1.
    b.EndSubmesh();

    // Inside of the barrel, facing the axle.
    b.Lathe({{w, rr * 0.97f}, {-w, rr * 0.97f}}, segments);
    // With w = 0.1 and dish 0.5, depth is 0.04, so the lip's inner edge is at 0.094 and the hub
    // face at 0.058: the spokes slope inwards to the hub.
    const float lipX = w - 0.15f * depth, hubX = w - depth - 0.02f * w;
    const float hub = 0.22f * rr, outer = 0.9f * rr;
    const float thick = std::max(0.12f * w, 0.04f * rr);
    for (float side : {1.0f, -1.0f}) {
        auto X = [&](float x) { return x * side; };
        std::vector<glm::vec2> lip = {{w, rr}, {w, outer}, {lipX, outer * 0.96f}};
        std::vector<glm::vec2> cap = {{hubX - 0.1f * w, hub},
                                      {hubX, hub},
                                      {hubX + 0.04f * w, hub * 0.5f},
                                      {hubX + 0.04f * w, 0}};
        for (auto* profile : {&lip, &cap}) {
            for (glm::vec2& q : *profile) q.x = X(q.x);
            // Walking inward faces +X; the mirrored side walks outward.
            if (side < 0) std::reverse(profile->begin(), profile->end());
            b.Lathe(*profile, segments);
        }
        for (int k = 0; k < spokes; ++k) {
            const float phi = 2 * kPi * k / spokes;
            const glm::vec3 radial(0, std::cos(phi), std::sin(phi)),
                tangent(0, -std::sin(phi), std::cos(phi));
            // Broad spokes when there are few, thin when there are many.
            const float halfIn = 0.35f * kPi * hub / spokes * 2,
                        halfOut = 0.2f * kPi * outer / spokes * 2;
            // end picks hub (0) or lip (1), t the flank (-1 or 1), and back = 1 moves the corner
            // by the thickness towards the wheel's middle. The spoke starts inside the cap's
            // radius and runs slightly past the lip's inner edge, so no gap shows at either end.
            auto corner = [&](int end, float t, int back) {
                const float x = (end ? lipX : hubX) - back * thick;
                return glm::vec3(X(x), 0, 0) + radial * (end ? outer * 0.97f : hub * 0.8f) +
                       tangent * (t * (end ? halfOut : halfIn));
            };
            // The mean of the eight corners lies inside the spoke and serves face() as the
            // reference for outward.
            glm::vec3 centre(0);
            for (int e = 0; e < 2; ++e)
                for (float t : {-1.0f, 1.0f})
                    for (int bk = 0; bk < 2; ++bk) centre += corner(e, t, bk) / 8.0f;
            // Adds four new vertices per face for flat shading, and flips the normal if it points
            // at the centre. The corner order may thus go either way, which the mirrored side
            // relies on.
            auto face = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
                glm::vec3 n = glm::normalize(glm::cross(p1 - p0, p3 - p0));
                if (glm::dot(n, (p0 + p1 + p2 + p3) / 4.0f - centre) < 0) n = -n;
                b.Quad(b.Add(p0, n, {0, 0}), b.Add(p1, n, {1, 0}), b.Add(p2, n, {1, 1}),
                       b.Add(p3, n, {0, 1}));
            };
            for (int bk = 0; bk < 2; ++bk)  // front and back
                face(corner(0, -1, bk), corner(1, -1, bk), corner(1, 1, bk), corner(0, 1, bk));
            // The two ends get no faces, as they sit at the cap and the lip.
            for (float t : {-1.0f, 1.0f})  // the two flanks
                face(corner(0, t, 0), corner(1, t, 0), corner(1, t, 1), corner(0, t, 1));
        }
    }
    b.EndSubmesh();
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Body(const std::vector<Vec2>& profile, float width, float bevel,
                                 int segments) {
    if (profile.size() < std::size_t(kMinProfilePoints) ||
        profile.size() > std::size_t(kMaxProfilePoints) || !std::isfinite(width) || !(width > 0))
        return nullptr;
    std::vector<glm::vec2> p;
    for (const Vec2& v : profile) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return nullptr;
        const glm::vec2 q(v.x, v.y);
        // Near-repeated points are dropped because a zero-length edge has no normal; the loop
        // after this one does the same across the closing edge.
        if (p.empty() || glm::distance(q, p.back()) > 1e-5f) p.push_back(q);
    }
    while (p.size() > 1 && glm::distance(p.front(), p.back()) <= 1e-5f) p.pop_back();
    const int n = int(p.size());
    // Checked again, since dropping repeats may leave fewer than three points.
    if (n < 3) return nullptr;
    float area = 0;
    glm::vec2 lo = p[0], hi = p[0];
    for (int i = 0; i < n; ++i) {
        // Sums the triangles from the origin to each edge; the total is positive for a
        // counter-clockwise outline.
        area += Cross({0, 0}, p[i], p[(i + 1) % n]) / 2;
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    if (!(std::abs(area) > 1e-6f)) return nullptr;
    // The edge normals and Triangulate both need counter-clockwise order, so a clockwise profile
    // is turned round.
    if (area < 0) std::reverse(p.begin(), p.end());

    const float bv = std::isfinite(bevel) ? bevel : 0.0f;
    // A bevel deeper than a quarter of the body would turn the side caps inside out.
    const float r = std::clamp(bv, 0.0f, 0.25f * std::min({width, hi.x - lo.x, hi.y - lo.y}));
    const int steps = r > 0 ? std::max(2, segments / 6) : 0;

    std::vector<glm::vec2> edge(n);  // outward normal of p[i] -> p[i + 1]
    for (int i = 0; i < n; ++i) {
        const glm::vec2 d = p[(i + 1) % n] - p[i];
        // Turning the direction clockwise points out of a counter-clockwise outline: a bottom edge
        // running along (1, 0) gets (0, -1).
        edge[i] = glm::normalize(glm::vec2(d.y, -d.x));
    }
    // At each point: the way the bevel insets it (a mitre, bounded at sharp corners) and the
    // normal each of the two edges meeting there uses.
    std::vector<glm::vec2> mitre(n), normalIn(n), normalOut(n);
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = edge[(i + n - 1) % n], c = edge[i];
        glm::vec2 m = a + c;
        // Two edges that double back on each other cancel out, so the outgoing edge's normal
        // stands in.
        m = glm::length(m) > 1e-4f ? glm::normalize(m) : c;
        // Lengthened so that both edges move in by the full inset. At a right angle the dot
        // product is 0.707 and the length 1.41; the bound of 0.5 keeps it at 2 or less on sharper
        // corners.
        mitre[i] = m / std::max(glm::dot(m, c), 0.5f);
        // A turn of more than 45 degrees stays a hard edge with two normals; gentler ones share
        // the averaged normal and look rounded.
        const bool crease = glm::dot(a, c) < std::cos(kPi / 4);
        normalIn[i] = crease ? a : m;
        normalOut[i] = crease ? c : m;
    }

    struct Ring {
        // x is the place across the width and inset how far the outline has shrunk there; nx and
        // nr are the normal's shares along X and along the outline's normal.
        float x, inset, nx, nr;
    };
    std::vector<Ring> rings;
    auto ring = [&](float side, int j) {
        const float t = steps ? kPi / 2 * float(j) / float(steps) : 0.0f;
        // A quarter circle. For width 2 and r 0.2, j = 0 gives x = 0.8 with no inset and a normal
        // straight out of the outline; j = steps gives x = 1, inset 0.2 and a normal along X.
        return Ring{side * (width / 2 - r + r * std::sin(t)), r * (1 - std::cos(t)),
                    side * std::sin(t), std::cos(t)};
    };
    // From the outermost left ring inwards, then outwards on the right, so x rises all the way.
    // The two j = 0 rings bound the flat middle; without a bevel they are the only ones.
    for (int j = steps; j >= 0; --j) rings.push_back(ring(-1, j));
    for (int j = 0; j <= steps; ++j) rings.push_back(ring(1, j));

    // Length along the outline up to each point. The extra entry is the full perimeter, so the
    // closing edge ends at u = 1 instead of going back to 0.
    std::vector<float> along(n + 1, 0.0f);
    for (int i = 0; i < n; ++i) along[i + 1] = along[i] + glm::distance(p[i], p[(i + 1) % n]);

    Builder b;
    // The profile's x runs along the car (Z), y up; the width is X.
    auto vertex = [&](const Ring& g, int i, glm::vec2 n2, float u, float v) {
        const glm::vec2 q = p[i] - mitre[i] * g.inset;
        return b.Add({g.x, q.y, q.x}, {g.nx, g.nr * n2.y, g.nr * n2.x}, {u, v});
    };
    const float rows = float(rings.size() - 1);
    // Every edge has its own strip of two vertices per ring, which lets the corner between two
    // edges carry a different normal on each side.
    for (int e = 0; e < n; ++e) {
        const int i = e, k = (e + 1) % n;
        const auto base = std::uint32_t(b.mesh->vertices.size());
        for (std::size_t g = 0; g < rings.size(); ++g) {
            vertex(rings[g], i, normalOut[i], along[e] / along[n], float(g) / rows);
            vertex(rings[g], k, normalIn[k], along[e + 1] / along[n], float(g) / rows);
        }
        for (std::uint32_t g = 0; g + 1 < rings.size(); ++g) {
            const std::uint32_t a = base + 2 * g;
            b.Quad(a, a + 1, a + 3, a + 2);
        }
    }
    std::vector<glm::vec2> inner(n);
    // Matches the outline of the outermost rings, so the caps meet the bevel.
    for (int i = 0; i < n; ++i) inner[i] = p[i] - mitre[i] * r;
    const std::vector<std::array<int, 3>> tris = Triangulate(inner);
    for (float side : {-1.0f, 1.0f}) {
        const auto base = std::uint32_t(b.mesh->vertices.size());
        for (const glm::vec2& q : inner)
            b.Add({side * width / 2, q.y, q.x}, {side, 0, 0}, (q - lo) / (hi - lo));
        // Both caps use the same triangle list; Tri winds each to suit its own X normal.
        for (const auto& t : tris) b.Tri(base + t[0], base + t[1], base + t[2]);
    }
    return b.mesh;
}

void Mesh::Bind() {
    // The vertex array remembers the attribute layout and the index buffer, so later calls only
    // need to bind it. Locations 0, 1 and 2 are position, normal and texture coordinate, which the
    // shaders must match.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const auto stride = GLsizei(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, px));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, nx));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, u));
        // The new buffers have no storage yet, so the upload below must run.
        dirty_ = true;
    } else {
        glBindVertexArray(vao_);
    }
    if (dirty_) {
        // The GL_ARRAY_BUFFER binding is not part of the vertex array and has to be set again; the
        // index buffer comes with it, so the array must be bound before this block.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        dirty_ = false;
    }
}

}  // namespace engine
