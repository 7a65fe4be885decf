// The shipped cars and wheel sets: every template loads, has the parts the garage and the
// next scenes look up by name, builds every mesh it names, and a car draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/render/GLContext.h"
#include "tests/support/TestWorld.h"

namespace {

// The pattern has to take exactly one int: "cars/car%02d" with 3 gives "cars/car03". A result
// longer than 31 characters would be cut off, not written past the buffer.
std::string Numbered(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Names are compared exactly, case included, so renaming a part in a template without changing
// this list fails the test.
const char* const kCarParts[] = {"Carroceria",
                                 "Vidros",
                                 "Teto",
                                 "PortaEsquerda",
                                 "PortaDireita",
                                 "PortaAtrasEsquerda",
                                 "PortaAtrasDireita",
                                 "Capo",
                                 "PortaMala",
                                 "FarolEsquerda",
                                 "FarolDireita",
                                 "LanternaEsquerda",
                                 "LanternaDireita",
                                 "RodaFrenteEsquerda",
                                 "RodaFrenteDireita",
                                 "RodaTrasEsquerda",
                                 "RodaTrasDireita"};

// The same four names appear in the car's list, so a lookup by name works alike on a car and on a
// separate wheel set.
const char* const kWheels[] = {"RodaFrenteEsquerda", "RodaFrenteDireita", "RodaTrasEsquerda",
                               "RodaTrasDireita"};

// Every renderer under `o` builds its mesh and finds its materials.
void ExpectEveryMeshBuilds(engine::Object& o, int& renderers) {
    // Adds to the caller's count without resetting it, so the caller starts from zero. An object
    // without a renderer is passed over, but its children are still visited, since grouping
    // objects may carry no mesh.
    if (auto* r = o.GetComponent<engine::MeshRenderer>()) {
        ++renderers;
        EXPECT_TRUE(r->currentMesh()) << o.name();
        // Both material slots have to resolve, also on a renderer whose mesh might draw with only
        // the first.
        for (int s = 0; s < 2; ++s) EXPECT_TRUE(r->materialFor(s)) << o.name();
    }
    for (engine::Object* c : o.children()) ExpectEveryMeshBuilds(*c, renderers);
}

// The first object of that name under `root`, at any depth: a car keeps its body parts on
// its chassis and its wheels in sets.
engine::Object* Child(engine::Object& root, const std::string& name) {
    // Goes depth first: a child's whole subtree is searched before its next sibling, so with
    // duplicate names the first in that order wins. The root's own name is not tested, and null
    // means no match.
    for (engine::Object* c : root.children()) {
        if (c->name() == name) return c;
        if (engine::Object* d = Child(*c, name)) return d;
    }
    return nullptr;
}

}  // namespace

TEST(CarTemplatesTest, EveryCarHasItsPartsAndItsOwnLook) {
    test::TestWorld t;
    engine::Materials::SetSearchPaths({test::SourceDir() + "/assets/resources"});
    std::set<std::string> paints, shapes;
    for (int n = 1; n <= 14; ++n) {
        // Adds the number to any failure inside the loop; without it a failing part name would not
        // say which car it belongs to.
        SCOPED_TRACE(n);
        engine::Template tmpl = t.library().FindTemplate(Numbered("cars/car%02d", n));
        engine::Object& car = engine::Instantiate(tmpl);
        EXPECT_EQ(car.name(), Numbered("Car%02d", n));
        // Not fatal, so one run lists every part a car lacks instead of stopping at the first.
        for (const char* part : kCarParts) EXPECT_TRUE(Child(car, part)) << part;
        int renderers = 0;
        ExpectEveryMeshBuilds(car, renderers);
        EXPECT_GT(renderers, 20);
        auto* body = Child(car, "Carroceria")->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->mesh, "body");
        paints.insert(body->materialName);
        const engine::Vec3 hi = body->currentMesh()->boundsMax();
        // The shape key joins the largest z of the body with the number of points in its profile.
        // Cars sharing only one of the two still count as different; sharing both, they would
        // merge into one entry.
        shapes.insert(std::to_string(hi.z) + " " + std::to_string(body->profile.points.size()));
        // Lowered: the sill sits a hand's width above the ground.
        EXPECT_LT(body->currentMesh()->boundsMin().y, 0.15f);
    }
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
    // A set drops duplicates, so a size of 14 after 14 cars means that no two were alike. The same
    // reasoning holds for the shapes and for the wheel looks in the next test.
    EXPECT_EQ(paints.size(), 14u) << "a colour of its own each";
    EXPECT_EQ(shapes.size(), 14u) << "a body of its own each";
}

TEST(CarTemplatesTest, EveryWheelSetHasFourWheelsAndLooksApart) {
    test::TestWorld t;
    engine::Materials::SetSearchPaths({test::SourceDir() + "/assets/resources"});
    std::set<std::string> looks;
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        engine::Object& set =
            engine::Instantiate(t.library().FindTemplate(Numbered("wheels/set%02d", n)));
        // Rewritten for each wheel, so the last name in the list, RodaTrasDireita, stands for the
        // whole set when looks are compared.
        std::string look;
        for (const char* name : kWheels) {
            engine::Object* w = Child(set, name);
            // Fatal, unlike the part checks on the cars, because the pointer is used right below.
            ASSERT_TRUE(w) << name;
            auto* r = w->GetComponent<engine::MeshRenderer>();
            ASSERT_TRUE(r && r->currentMesh());
            // Sets count as apart when any one of mesh, spokes, dish, second material or size
            // along x differs. The spaces keep neighbouring numbers from running together into the
            // same text.
            look = r->mesh + " " + std::to_string(r->spokes) + " " + std::to_string(r->dish) + " " +
                   r->secondMaterialName + " " + std::to_string(r->size.x);
        }
        looks.insert(look);
    }
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
    EXPECT_EQ(looks.size(), 15u);
}

TEST(CarTemplatesTest, ACarDrawsInItsPaint) {
    std::string error;
    if (!test::EnsureGLContext(&error)) GTEST_SKIP() << error;
    test::TestWorld t;
    const std::string assets = test::SourceDir() + "/assets";
    engine::Shaders::SetSearchPaths({assets + "/shaders"});
    engine::Materials::SetSearchPaths({assets + "/resources"});
    engine::Renderer renderer;
    ASSERT_TRUE(renderer.Init(&error)) << error;
    engine::Object& cam = t.world().CreateObject("Camera");
    // From (-3, 3) a yaw of 135 degrees looks straight at the origin, about 4.24 away on the
    // ground. A downward pitch of 12 degrees drops the view by about 0.9 over that distance, so it
    // meets the car roughly 0.4 above the ground.
    cam.transform().setPosition({-3, 1.3f, 3});  // ahead of its left side, looking at it
    cam.transform().setLocalEulerAngles({12, 135, 0});
    auto& c = cam.AddComponent<engine::Camera>();
    c.clearFlags = engine::CameraClear::SolidColor;
    // Pure blue fits neither count below: it has no red, and its blue is far above the limit of 60
    // for dark pixels.
    c.backgroundColor = {0, 0, 1};
    engine::Object& sun = t.world().CreateObject("Sun");
    sun.transform().setLocalEulerAngles({48, 145, 0});
    sun.AddComponent<engine::Light>();
    engine::Instantiate(t.library().FindTemplate("cars/car01"));  // red
    constexpr int kW = 160, kH = 90;
    renderer.Render(t.world(), kW, kH);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(px, w, h));
    int red = 0, dark = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const int r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2];
        // Each comparison adds 0 or 1. A pixel is red when that channel is bright and more than
        // three times each other one: (120, 30, 30) passes, while (120, 50, 30) fails because 3 *
        // 50 = 150. Ratios let shaded paint count but keep out greys and highlights.
        red += r > 90 && r > 3 * g && r > 3 * b;
        dark += r < 40 && g < 40 && b < 60;  // tyres and glass
    }
    // Of the 14400 pixels more than 720 have to be red and more than 144 dark. The bounds are
    // loose, so small changes to shape or light do not break the test.
    EXPECT_GT(red, kW * kH / 20) << "the body fills much of the view";
    EXPECT_GT(dark, kW * kH / 100) << "wheels and windows show";
    // Pixel counts alone could be met by a single large mesh; the number of draw calls shows that
    // the car is drawn from its many parts.
    EXPECT_GT(renderer.drawCalls(), 20);
}
