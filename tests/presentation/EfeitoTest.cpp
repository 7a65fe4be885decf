// What the colour-grading effect sends to its material, and how it loads it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "presentation/Efeito.h"
#include "tests/support/TestWorld.h"

using slammed::Efeito;
using slammed::ToneMapping;

namespace {

// NaN fails every ordered comparison and is unequal to everything, zero included. As an input it
// therefore tells a switch written as "greater than zero" from one written as "not zero".
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class EfeitoTest : public ::testing::Test {
protected:
    // Each call puts one more camera with its own effect into the same world, so a test that calls
    // it in a loop has to retire the previous one. The material can be read straight after the
    // call, because enabling the component fills an empty field before any frame runs.
    Efeito& Add() {
        engine::Object& cam = t.world().CreateObject("Camera");
        cam.AddComponent<engine::Camera>();
        return cam.AddComponent<Efeito>();
    }
    // Dereferences the material, so it may only be called while the effect holds one.
    static bool On(const Efeito& e, const char* k) { return e.colorMaterial->IsKeywordEnabled(k); }
    test::TestWorld t;
};

TEST_F(EfeitoTest, DefaultsSentBeforeThePass) {
    Efeito& e = Add();
    // Whatever an earlier pass left on the shared material is overwritten.
    ASSERT_TRUE(e.colorMaterial);
    // ACES_OFF is the partner of the keyword the defaults turn on, and 9 is far from the default
    // gamma, so either one surviving the frame would show below.
    e.colorMaterial->EnableKeyword("ACES_OFF");
    e.colorMaterial->SetFloat("_Gamma", 9);
    t.Frames(1);
    const engine::Material& m = *e.colorMaterial;
    EXPECT_EQ(m.name(), "ColorGrading");
    EXPECT_EQ(m.shader(), "Hidden/Quenlor/ColorGrading");
    ASSERT_TRUE(e.shader);
    EXPECT_EQ(e.shader->name(), "Hidden/Quenlor/ColorGrading");
    // The second argument comes back when the property was not sent. It differs from each expected
    // value, here and in the -1 reads below, so an unsent property cannot pass as a default.
    const engine::Vec4 c = m.GetVector("_Color", {9, 9, 9, 9});
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(c.w, 1.0f);
    EXPECT_EQ(m.GetFloat("_Contrast", -1), 1.14f);
    EXPECT_EQ(m.GetFloat("_Gamma", -1), 0.4f);
    EXPECT_EQ(m.GetFloat("_Exposure", -1), 0.3f);
    EXPECT_EQ(m.GetFloat("_VignetteIntensity", -1), 0.0f);
    EXPECT_EQ(m.GetFloat("_Saturation", -1), 0.0f);
    // The whole set is compared, so a leftover ACES_OFF or both halves of a pair would fail, not
    // just an absent keyword.
    EXPECT_EQ(m.keywords(), (std::set<std::string>{"ACES_ON", "SaturN_OFF", "Vignette_OFF"}));
    EXPECT_TRUE(t.Log().empty());
}

TEST_F(EfeitoTest, KeywordPairsAtTheirEdges) {
    struct Case {
        float saturation, vignette;
        bool saturOn, vignetteOn;
    };
    Efeito& e = Add();
    // Saturation switches on above zero, the vignette on anything unequal to zero. So -0.5 leaves
    // saturation off while -0.2 turns the vignette on; NaN gives off and on; the smallest positive
    // float still counts as saturation, and -0.0 equals zero, so the vignette stays off.
    for (const Case& c : {Case{0, 0, false, false}, Case{0.001f, -0.2f, true, true},
                          Case{-0.5f, 0.001f, false, true}, Case{kNaN, kNaN, false, true},
                          Case{std::numeric_limits<float>::denorm_min(), -0.0f, true, false}}) {
        e.Saturation = c.saturation;
        e.vignetteIntensity = c.vignette;
        t.Frames(1);
        EXPECT_EQ(On(e, "SaturN_ON"), c.saturOn) << c.saturation;
        EXPECT_NE(On(e, "SaturN_OFF"), c.saturOn) << c.saturation;
        EXPECT_EQ(On(e, "Vignette_ON"), c.vignetteOn) << c.vignette;
        EXPECT_NE(On(e, "Vignette_OFF"), c.vignetteOn) << c.vignette;
        // NaN is not equal even to itself, so an equality check would fail on a value that was
        // passed on correctly.
        if (!std::isnan(c.saturation))
            EXPECT_EQ(e.colorMaterial->GetFloat("_Saturation"), c.saturation);
        // For the vignette only NaN-ness is compared: NaN has to reach the material as NaN, and a
        // number as a number.
        EXPECT_TRUE(std::isnan(c.vignette) ==
                    std::isnan(e.colorMaterial->GetFloat("_VignetteIntensity")));
    }
}

TEST_F(EfeitoTest, ColourInThousandthsAndToneSwitchedAtRunTime) {
    Efeito& e = Add();
    // Each channel is divided by 1000 on its way to the material, so 500 arrives as 0.5. Alpha has
    // no field here and is sent as 1.
    e.R = 1000;
    e.G = 500;
    e.B = 0;
    t.Frames(1);
    const engine::Vec4 c = e.colorMaterial->GetVector("_Color");
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 0.5f);
    EXPECT_EQ(c.z, 0.0f);
    EXPECT_EQ(c.w, 1.0f);
    EXPECT_TRUE(On(e, "ACES_ON"));

    e.toneMapping = ToneMapping::None;
    t.Frames(1);
    EXPECT_TRUE(On(e, "ACES_OFF"));
    EXPECT_FALSE(On(e, "ACES_ON"));
    // A value the enumeration does not name leaves the pair as it was.
    e.toneMapping = static_cast<ToneMapping>(7);
    // The pair was last set to off, the opposite of the default, so falling back to the default
    // would show here as well as clearing both keywords.
    t.Frames(1);
    EXPECT_TRUE(On(e, "ACES_OFF"));
    EXPECT_FALSE(On(e, "ACES_ON"));
}

TEST_F(EfeitoTest, AuthorsMaterialReplacedAtFirstActivationOnly) {
    t.Load("look_efeito");
    // No frame has run yet: the component is enabled but has not had its first activation, which
    // is why the scene's own material is still in place.
    Efeito* e = t.Get<Efeito>("Camera");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colorMaterial->name(), "Standard") << "enabling keeps a set material";
    EXPECT_EQ(e->Exposure, 0.5f);
    t.Frames(1);
    EXPECT_EQ(e->colorMaterial->name(), "ColorGrading") << "the first activation loads it";
    EXPECT_EQ(e->colorMaterial, engine::Materials::Find("ColorGrading")) << "shared, not a copy";
    EXPECT_EQ(e->colorMaterial->GetFloat("_Exposure"), 0.5f);

    // Later enablings leave what is there.
    auto own = std::make_shared<engine::Material>("Hidden/Quenlor/ColorGrading");
    // It uses the same shader as the shared material, so only comparing pointers can show whether
    // a later enabling swapped it.
    e->colorMaterial = own;
    // Both routes to a renewed enabling are taken: the component's own switch and the activity of
    // its object.
    e->setEnabled(false);
    e->setEnabled(true);
    e->object().SetActive(false);
    e->object().SetActive(true);
    t.Frames(1);
    EXPECT_EQ(e->colorMaterial, own);
    EXPECT_EQ(own->GetFloat("_Exposure"), 0.5f);
    // An emptied field is filled on the next enabling.
    e->colorMaterial = nullptr;
    // No frame runs before the check, so the lookup has to happen inside the enabling itself.
    e->setEnabled(false);
    e->setEnabled(true);
    EXPECT_EQ(e->colorMaterial, engine::Materials::Find("ColorGrading"));
}

// Swaps a search path for an empty folder for the test's length.
class EmptyFolder {
public:
    // The folder name is fixed, and creating a folder that already exists is no error, so repeated
    // runs share it. It serves its purpose only while nothing is written there.
    EmptyFolder() : dir_(std::filesystem::temp_directory_path() / "slammed-look-empty") {
        std::filesystem::create_directories(dir_);
    }
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

TEST_F(EfeitoTest, MissingResourceOrShaderPassesThroughWithOneLogLine) {
    // Search paths are static state shared with the other tests in the process, so they are saved
    // here and put back after each case.
    const std::vector<std::string> materials = engine::Materials::searchPaths();
    const std::vector<std::string> shaders = engine::Shaders::searchPaths();
    EmptyFolder empty;
    struct Case {
        bool noMaterial, noShader;
        const char* says;
    };
    for (const Case& c : {Case{true, false, "no material resource \"ColorGrading\""},
                          Case{false, true, "no shader \"Hidden/Quenlor/ColorGrading\""}}) {
        // Found materials are shared, so one loaded earlier could still be handed out. Clearing
        // first makes the effect go through the search paths again.
        engine::Materials::Clear();
        if (c.noMaterial) engine::Materials::SetSearchPaths({empty.path()});
        if (c.noShader) engine::Shaders::SetSearchPaths({empty.path()});
        Efeito& e = Add();
        // Three frames against one expected line: the failure is reported once, not on every
        // frame.
        t.Frames(3);
        EXPECT_EQ(e.colorMaterial == nullptr, c.noMaterial);
        EXPECT_EQ(e.shader == nullptr, c.noShader);
        // The second case also expects a single line although the first logged one in the same
        // world, so reading the log has to empty it.
        EXPECT_EQ(t.Log(), (std::vector<std::string>{std::string("Efeito: ") + c.says +
                                                     "; the image passes through ungraded"}));
        engine::Materials::SetSearchPaths(materials);
        engine::Shaders::SetSearchPaths(shaders);
        engine::Materials::Clear();
        // The camera stays in the world, and switching it off keeps its effect from adding to the
        // next case's log.
        e.object().SetActive(false);
    }
}

}  // namespace

namespace {

// The screenshot scene: a car under the effect at its defaults, with nothing to complain of.
TEST(EfeitoSceneTest, ShowFixtureGradesQuietly) {
    test::TestWorld t;
    t.Load("look_show");
    t.Frames(2);
    Efeito* e = t.Get<Efeito>("Camera");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->colorMaterial && e->shader);
    EXPECT_TRUE(t.Log().empty());
}

}  // namespace
