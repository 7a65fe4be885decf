#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

// Builds a mesh; triangles are turned to wind counter-clockwise about their vertex normals,
// so each primitive only has to get its normals right.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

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
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 face = glm::cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
        if (glm::dot(face, Normal(a) + Normal(b) + Normal(c)) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A grid of (cols + 1) x (rows + 1) vertices from f(u, v) -> (position, normal).
    template <class F>
    void Grid(int cols, int rows, F f) {
        const auto base = std::uint32_t(mesh->vertices.size());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                const glm::vec2 uv(float(i) / cols, float(j) / rows);
                auto [p, n] = f(uv.x, uv.y);
                Add(p, n, uv);
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const std::uint32_t a = base + j * (cols + 1) + i;
                Quad(a, a + 1, a + cols + 2, a + cols + 1);
            }
    }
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
            if (glm::length(d) < 1e-6f) continue;
            // The left of the walking direction; profiles are given so that it is outward.
            const glm::vec2 n2 = glm::normalize(glm::vec2(-d.y, d.x));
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
    v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    u = glm::cross(v, n);
}

const glm::vec3 kFaces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

}  // namespace

Mesh::~Mesh() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

Mesh::Submesh Mesh::submesh(int i) const {
    if (submeshes.empty()) return {0, std::uint32_t(indices.size())};
    return submeshes[std::clamp(i, 0, int(submeshes.size()) - 1)];
}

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

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    Builder b;
    const glm::vec3 h(size.x / 2, size.y / 2, size.z / 2);
    for (const glm::vec3& n : kFaces) {
        glm::vec3 u, v;
        FaceAxes(n, u, v);
        b.Grid(1, 1, [&](float s, float t) {
            return std::pair{(n + u * (s * 2 - 1) + v * (t * 2 - 1)) * h, n};
        });
    }
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(Vec3 size, float radius, int segments) {
    const glm::vec3 h(size.x / 2, size.y / 2, size.z / 2);
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 0) return Box(size);
    const int steps = std::max(2, segments / 6);  // per rounded edge
    // Grid coordinates along one face axis: fine across the two rounded bands, one span
    // across the flat middle.
    auto coords = [&](float half) {
        std::vector<float> c;
        for (int i = 0; i <= steps; ++i)
            c.push_back(-half + r * (1 - std::cos(kPi / 2 * i / steps)));
        for (int i = steps; i >= 0; --i)
            c.push_back(half - r * (1 - std::cos(kPi / 2 * i / steps)));
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    };
    Builder b;
    const glm::vec3 inner = h - glm::vec3(r);
    for (const glm::vec3& n : kFaces) {
        glm::vec3 u, v;
        FaceAxes(n, u, v);
        const float hu = std::abs(glm::dot(glm::abs(u), h)),
                    hv = std::abs(glm::dot(glm::abs(v), h));
        const float hn = std::abs(glm::dot(glm::abs(n), h));
        const std::vector<float> cu = coords(hu), cv = coords(hv);
        const auto base = std::uint32_t(b.mesh->vertices.size());
        for (std::size_t j = 0; j < cv.size(); ++j)
            for (std::size_t i = 0; i < cu.size(); ++i) {
                const glm::vec3 q = n * hn + u * cu[i] + v * cv[j];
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
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 n(0, side, 0);
        const std::uint32_t centre = b.Add({0, side * hh, 0}, n, {0.5f, 0.5f});
        const auto first = std::uint32_t(b.mesh->vertices.size());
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
        const float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
        const glm::vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat),
                          std::cos(lat) * std::sin(lon));
        return std::pair{n * radius, n};
    });
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
    Builder b;
    b.Grid(1, 1, [&](float u, float v) {
        return std::pair{glm::vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), glm::vec3(0, 1, 0)};
    });
    return b.mesh;
}

std::shared_ptr<Mesh> Mesh::Wheel(float radius, float width, float rimRadius, int segments) {
    segments = std::max(8, segments);
    const float w = width / 2;
    const float rr = std::clamp(rimRadius, 0.05f * radius, 0.95f * radius);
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

void Mesh::Bind() {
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
        dirty_ = true;
    } else {
        glBindVertexArray(vao_);
    }
    if (dirty_) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        dirty_ = false;
    }
}

}  // namespace engine
