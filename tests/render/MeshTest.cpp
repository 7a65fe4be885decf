// Procedural meshes: bodies from side profiles and spoked wheels build with the size, counts
// and normals asked for; profiles that cannot make a body are refused, in code and in files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;

namespace {

// A lowered hatchback's side: nose, bonnet, windscreen, roof, tailgate, two wheel arches cut
// out of the sill (concave, so the side caps need a real triangulation).
std::vector<Vec2> HatchProfile() {
    std::vector<Vec2> p = {{1.9f, 0.15f}, {1.95f, 0.6f},  {1.2f, 0.8f},   {0.5f, 1.3f},
                           {-1.6f, 1.3f}, {-1.95f, 0.8f}, {-1.95f, 0.15f}};
    for (float cx : {-1.3f, 1.25f})  // rear arch first: the sill walks forward
        for (int i = 0; i <= 6; ++i) {
            const float t = 3.14159265f * (1 - i / 6.0f);
            p.push_back({cx + 0.36f * std::cos(t), 0.15f + 0.36f * std::sin(t)});
        }
    return p;
}

float Area(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 q = p[i], r = p[(i + 1) % p.size()];
        a += (q.x * r.y - r.x * q.y) / 2;
    }
    return std::abs(a);
}

void ExpectUnitNormalsAndValidIndices(const Mesh& m) {
    for (const engine::Vertex& v : m.vertices)
        ASSERT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

// Area of the triangles lying in the plane x = `x`, seen along X.
float CapArea(const Mesh& m, float x) {
    float a = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const engine::Vertex &p = m.vertices[m.indices[t]], &q = m.vertices[m.indices[t + 1]],
                             &r = m.vertices[m.indices[t + 2]];
        if (std::abs(p.px - x) > 1e-5f || std::abs(q.px - x) > 1e-5f || std::abs(r.px - x) > 1e-5f)
            continue;
        a += std::abs((q.pz - p.pz) * (r.py - p.py) - (r.pz - p.pz) * (q.py - p.py)) / 2;
    }
    return a;
}

}  // namespace

TEST(MeshTest, BodyFillsItsProfileAcrossItsWidth) {
    const std::vector<Vec2> profile = HatchProfile();
    for (float bevel : {0.0f, 0.1f}) {
        SCOPED_TRACE(bevel);
        auto m = Mesh::Body(profile, 1.7f, bevel, 24);
        ASSERT_TRUE(m);
        ExpectUnitNormalsAndValidIndices(*m);
        const Vec3 lo = m->boundsMin(), hi = m->boundsMax();
        EXPECT_NEAR(lo.x, -0.85f, 1e-5f);
        EXPECT_NEAR(hi.x, 0.85f, 1e-5f);
        EXPECT_NEAR(lo.z, -1.95f, 1e-5f) << "the profile's x runs along Z";
        EXPECT_NEAR(hi.z, 1.95f, 1e-5f);
        EXPECT_NEAR(lo.y, 0.15f, 1e-5f);
        EXPECT_NEAR(hi.y, 1.3f, 1e-5f);
        // Each edge: two vertices on every ring across the width; each cap one per point.
        const std::size_t n = profile.size(), rings = bevel > 0 ? 2 * (24 / 6 + 1) : 2;
        EXPECT_EQ(m->vertices.size(), n * 2 * rings + 2 * n);
        if (bevel == 0) {
            // The caps cover the concave outline exactly: no ear left uncut, none overlapping.
            EXPECT_NEAR(CapArea(*m, 0.85f), Area(profile), 1e-3f);
            EXPECT_NEAR(CapArea(*m, -0.85f), Area(profile), 1e-3f);
        }
    }
    // The winding of the given points does not matter.
    std::vector<Vec2> reversed(profile.rbegin(), profile.rend());
    auto m = Mesh::Body(reversed, 1.7f, 0.0f, 24);
    ASSERT_TRUE(m);
    EXPECT_NEAR(CapArea(*m, 0.85f), Area(profile), 1e-3f);
}

TEST(MeshTest, BodyRefusesWhatCannotMakeOneAndBoundsItsBevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    const std::vector<Vec2> triangle = {{0, 0}, {1, 0}, {0, 1}};
    struct Case {
        const char* what;
        std::vector<Vec2> profile;
        float width;
    };
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 1}}, 1},
        {"129 points", std::vector<Vec2>(129, Vec2{0, 0}), 1},
        {"a NaN point", {{0, 0}, {1, 0}, {nan, 1}}, 1},
        {"an infinite point", {{0, 0}, {inf, 0}, {0, 1}}, 1},
        {"points on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 1},
        {"three points, two the same", {{0, 0}, {0, 0}, {1, 1}}, 1},
        {"no width", triangle, 0},
        {"a negative width", triangle, -1},
        {"a NaN width", triangle, nan},
    };
    for (const Case& c : cases) EXPECT_FALSE(Mesh::Body(c.profile, c.width, 0.1f, 24)) << c.what;
    EXPECT_TRUE(Mesh::Body(triangle, 1, 0.1f, 24));

    // A bevel far larger than the body stays inside it.
    for (float bevel : {100.0f, nan, -1.0f}) {
        auto m = Mesh::Body(HatchProfile(), 1.7f, bevel, 24);
        ASSERT_TRUE(m) << bevel;
        ExpectUnitNormalsAndValidIndices(*m);
        EXPECT_GE(m->boundsMin().y, 0.15f - 1e-4f);
        EXPECT_LE(m->boundsMax().y, 1.3f + 1e-4f);
        EXPECT_GE(m->boundsMin().x, -0.85f - 1e-4f);
    }
}

TEST(MeshTest, SpokedWheelsHaveTheirSizeAndSpokeCount) {
    std::size_t last = 0;
    for (int spokes = 3; spokes <= 12; ++spokes) {
        SCOPED_TRACE(spokes);
        auto m = Mesh::SpokedWheel(0.31f, 0.24f, 0.2f, spokes, 0.5f, 28);
        ASSERT_TRUE(m);
        ExpectUnitNormalsAndValidIndices(*m);
        EXPECT_EQ(m->submeshCount(), 2);
        const Vec3 lo = m->boundsMin(), hi = m->boundsMax();
        EXPECT_NEAR(hi.x - lo.x, 0.24f, 1e-4f);
        EXPECT_NEAR(hi.y, 0.31f, 1e-3f);
        EXPECT_NEAR(lo.z, -0.31f, 1e-3f);
        // Each spoke on each face is four quads of four vertices.
        if (last) {
            EXPECT_EQ(m->vertices.size(), last + 2 * 16);
        }
        last = m->vertices.size();
    }
    // The dish sinks the hub: a deeper dish leaves the rim's face further from the lip.
    auto flat = Mesh::SpokedWheel(0.31f, 0.24f, 0.2f, 5, 0.0f, 28),
         deep = Mesh::SpokedWheel(0.31f, 0.24f, 0.2f, 5, 1.0f, 28);
    auto hubFace = [](const Mesh& m) {
        float x = 0;  // the outermost rim vertex near the axle
        const Mesh::Submesh rim = m.submesh(1);
        for (std::uint32_t i = rim.first; i < rim.first + rim.count; ++i) {
            const engine::Vertex& v = m.vertices[m.indices[i]];
            if (std::hypot(v.py, v.pz) < 0.02f) x = std::max(x, v.px);
        }
        return x;
    };
    EXPECT_GT(hubFace(*flat), hubFace(*deep) + 0.05f);
    for (int spokes : {-1, 0, 2, 13, 1000})
        EXPECT_FALSE(Mesh::SpokedWheel(0.31f, 0.24f, 0.2f, spokes, 0.5f, 28)) << spokes;
}

TEST(MeshTest, BadProfileFromCodeDrawsNothingAndLogsOnce) {
    test::TestWorld t;
    engine::Object& o = t.world().CreateObject("Body");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = "body";
    r.profile.points = {{0, 0}, {1, 1}};
    EXPECT_FALSE(r.currentMesh());
    EXPECT_FALSE(r.currentMesh());
    const auto log = t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Body"), std::string::npos) << log[0];
    r.profile.points = HatchProfile();
    EXPECT_TRUE(r.currentMesh()) << "a mended profile builds";
}

TEST(MeshTest, SceneFilesRefuseHostileProfilesAtTheirLine) {
    test::TestWorld t;
    const std::string dir = testing::TempDir() + "/mesh_profiles";
    std::filesystem::create_directories(dir);
    std::string many = "[0, 0]";
    for (int i = 1; i < 129; ++i)
        many += ", [" + std::to_string(i) + ", " + std::to_string(i % 2) + "]";
    struct Case {
        std::string fields, error;
    };
    const Case cases[] = {
        {R"("profile": [[0, 0], [1, 0]])", "3 to 128 points, this one 2"},
        {R"("profile": [)" + many + "]", "3 to 128 points, this one 129"},
        {R"("profile": [[0, 0], [1, 0], [1, "a"]])", "profile point 2: expected [x, y] numbers"},
        {R"("profile": [[0, 0], [1, 0], [1]])", "profile point 2: expected [x, y] numbers"},
        {R"("profile": [[0, 0], [1e30, 0], [0, 1]])", "profile point 1: 1e+30 is outside"},
        {R"("profile": [[0, 0], [1, 1], [2, 2]])", "encloses no area"},
        {R"("profile": {"x": 1})", "expected a profile"},
        {R"("spokes": 13)", "outside the range 3 to 12"},
        {R"("dish": -0.5)", "outside the range 0 to 1"},
        {R"("width": 0)", "outside the range 0.01 to 100"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/bad.json";
        std::ofstream(path) << "{\"objects\": [{\"name\": \"Car\",\n"
                               " \"components\": [{\"type\": \"MeshRenderer\", \"fields\": {\n"
                            << c.fields << "}}]}]}";
        engine::SceneLibrary lib({dir}, {test::FixturesDir()});
        auto job = lib.Begin("bad");
        while (job->Step() < 1 && !job->failed()) {
        }
        ASSERT_TRUE(job->failed()) << c.fields;
        EXPECT_NE(job->error().find("bad.json:3"), std::string::npos) << job->error();
        EXPECT_NE(job->error().find(c.error), std::string::npos) << job->error();
    }
}

// A plane is a grid of cells of about a metre, so light per vertex interpolates smoothly;
// its cell count is bounded whatever size a scene gives it.
TEST(MeshTest, PlaneIsAGridOfBoundedCells) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float w, d;
        int cols, rows;
    };
    for (const Case& c : {Case{60, 60, 60, 60}, Case{0.5f, 2.5f, 1, 3}, Case{1e6f, 0, 64, 1},
                          Case{nan, -3, 1, 3}}) {
        const auto m = Mesh::Plane(c.w, c.d);
        EXPECT_EQ(m->vertices.size(), std::size_t((c.cols + 1) * (c.rows + 1))) << c.w;
        EXPECT_EQ(m->indices.size(), std::size_t(c.cols * c.rows * 6)) << c.w;
    }
    const auto m = Mesh::Plane(60, 60);
    EXPECT_FLOAT_EQ(m->boundsMin().x, -30);
    EXPECT_FLOAT_EQ(m->boundsMax().z, 30);
    for (const auto& v : m->vertices) ASSERT_FLOAT_EQ(v.ny, 1);
}
