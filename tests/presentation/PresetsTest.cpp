// Graphics presets, the shadow switch and the distance cull.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Quality.h"
#include "presentation/Graficos.h"
#include "presentation/Otimizacao.h"
#include "presentation/Sombras.h"
#include "tests/support/TestWorld.h"

using engine::QualitySettings;
using engine::ShadowQuality;

namespace {

// The levels are static state that outlives a test. Loading them again and choosing the middle one
// gives every test the same start, from which both Low and High are real changes.
void UseShippedLevels() {
    QualitySettings::Load(test::SourceDir() + "/assets/resources/quality.json");
    QualitySettings::SetQualityLevel(1);
}

TEST(GraficosTest, ButtonsPickTheLevelWithAllItsSettings) {
    test::TestWorld t;
    UseShippedLevels();
    auto& g = t.world().CreateObject("Menu").AddComponent<slammed::Graficos>();
    // Overrides the shadows apart from the level, so the check after Low shows that choosing a
    // level discards such an override.
    QualitySettings::SetShadows(ShadowQuality::Soft);
    g.Low();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::None) << "the level's own shadows";
    g.Medium();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    g.High();
    // Held by value: a reference into the settings would follow the second press and make the
    // comparison below meaningless.
    const engine::QualityLevel high = QualitySettings::current();
    g.High();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    const engine::QualityLevel again = QualitySettings::current();
    EXPECT_EQ(again.name, high.name);
    EXPECT_EQ(again.shadows, high.shadows);
    EXPECT_EQ(again.antiAliasing, high.antiAliasing);
    EXPECT_EQ(again.shadowResolution, high.shadowResolution);
}

// Low is the cheapest and High the richest, setting by setting.
TEST(GraficosTest, ShippedLevelsGrowFromLowToHigh) {
    UseShippedLevels();
    // Fatal, because the loop reads levels 0, 1 and 2.
    ASSERT_GE(QualitySettings::Names().size(), 3u);
    // Compares 0 with 1 and then 1 with 2. Render scale and antialiasing may stay equal between
    // neighbours, while shadow resolution, kind and distance have to rise. Comparing the kinds as
    // integers relies on the enumerators being declared from cheapest to richest.
    for (int i = 0; i < 2; ++i) {
        const engine::QualityLevel& a = QualitySettings::level(i);
        const engine::QualityLevel& b = QualitySettings::level(i + 1);
        EXPECT_LE(a.renderScale, b.renderScale) << a.name;
        EXPECT_LT(a.shadowResolution, b.shadowResolution) << a.name;
        EXPECT_LT(int(a.shadows), int(b.shadows)) << a.name;
        EXPECT_LE(a.antiAliasing, b.antiAliasing) << a.name;
        EXPECT_LT(a.shadowDistance, b.shadowDistance) << a.name;
    }
}

TEST(SombrasTest, SoftShadowsWinOverLowFromTheFirstFrame) {
    test::TestWorld t;
    UseShippedLevels();
    // Level 0 ships without shadows, so soft shadows after the frame can only come from the
    // component.
    QualitySettings::SetQualityLevel(0);
    engine::Object& o = t.world().CreateObject("Sun");
    auto& s = o.AddComponent<slammed::Sombras>();
    t.Frames(1);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Soft);

    auto& g = o.AddComponent<slammed::Graficos>();
    // The button acts at once, with no frame in between; the shadow component reasserts its value
    // in the following frame. Only the shadow setting is overridden, so the level index stays 0.
    g.Low();
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::None);
    t.Frames(1);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Soft) << "the next frame";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    // Disabled, the last value stays until a level is chosen.
    s.setEnabled(false);
    // A frame with the component disabled neither reapplies nor undoes the override, and after the
    // next Low nothing brings soft shadows back.
    t.Frames(1);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Soft);
    g.Low();
    t.Frames(1);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::None);
}

class OtimizacaoTest : public ::testing::Test {
protected:
    engine::Object& Add(const std::string& name, engine::Vec3 pos) {
        engine::Object& o = t.world().CreateObject(name);
        o.transform().setPosition(pos);
        return o;
    }
    // The component finds its player by tag during the first frame, so the tag matters here, not
    // the name. The distances in these tests are measured from the player's position {1, 2, 3}.
    slammed::Otimizacao& Cull(bool withPlayer = true) {
        if (withPlayer) Add("Player", {1, 2, 3}).setTag("Player");
        return Add("Cull", {}).AddComponent<slammed::Otimizacao>();
    }
    test::TestWorld t;
};

TEST_F(OtimizacaoTest, CutOffIsExclusiveAndTheLastDistanceStays) {
    slammed::Otimizacao& c = Cull();
    EXPECT_EQ(c.DistanciaMaxima, 100.0f);
    // 101 - 1 = 100 equals the limit, and an object stays active only below it, so this one is
    // switched off.
    engine::Object& atCut = Add("AtCut", {101, 2, 3});           // exactly 100 away
    engine::Object& inside = Add("Inside", {1, 2, 3 + 99.99f});  // just inside
    // The offset from the player is (0, 3, 4), hence a distance of 5. It starts inactive to show
    // that the pass also switches objects on.
    engine::Object& near = Add("Near", {1, 5, 7});               // 5 away, last
    near.SetActive(false);
    // The order matters: the distance field is overwritten for each object, so it ends with that
    // of the last entry.
    c._OBJETOS = {engine::Ref<engine::Object>(atCut), engine::Ref<engine::Object>(inside),
                  engine::Ref<engine::Object>(near)};
    t.Frames(1);
    EXPECT_EQ(c.JOGADOR.get(), t.Find("Player"));
    EXPECT_FALSE(atCut.activeSelf());
    EXPECT_TRUE(inside.activeSelf());
    EXPECT_TRUE(near.activeSelf()) << "a deactivated object comes back";
    EXPECT_FLOAT_EQ(c.DistanciaDoPlayer, 5.0f);

    // The player walks off: everything goes, and comes back when it returns.
    c.JOGADOR->transform().setPosition({1000, 0, 0});
    t.Frames(1);
    EXPECT_FALSE(inside.activeSelf());
    EXPECT_FALSE(near.activeSelf());
    c.JOGADOR->transform().setPosition({1, 2, 3});
    t.Frames(1);
    EXPECT_TRUE(near.activeSelf());
}

TEST_F(OtimizacaoTest, EmptyListLeavesTheDistance) {
    slammed::Otimizacao& c = Cull();
    // A marker value: only measuring an object writes this field, so with nothing in the list it
    // survives both frames.
    c.DistanciaDoPlayer = 7;
    t.Frames(2);
    EXPECT_EQ(c.DistanciaDoPlayer, 7.0f);
    EXPECT_TRUE(t.Log().empty());
}

TEST_F(OtimizacaoTest, EmptySlotStopsThePassThere) {
    slammed::Otimizacao& c = Cull();
    engine::Object& before = Add("Before", {500, 0, 0});
    engine::Object& after = Add("After", {500, 0, 0});
    // Both real objects are equally far away, so their different fates come from their place in
    // the list alone. The pass ends at the empty slot instead of skipping it, and the distance
    // stays that of the first object, about 499.01.
    c._OBJETOS = {engine::Ref<engine::Object>(before), engine::Ref<engine::Object>(),
                  engine::Ref<engine::Object>(after)};
    t.Frames(1);
    EXPECT_FALSE(before.activeSelf());
    EXPECT_TRUE(after.activeSelf()) << "after the empty slot: untouched";
    EXPECT_NEAR(c.DistanciaDoPlayer, engine::Vec3::Distance({500, 0, 0}, {1, 2, 3}), 1e-3);
}

TEST_F(OtimizacaoTest, WithoutAPlayerNothingChanges) {
    slammed::Otimizacao& c = Cull(/*withPlayer=*/false);
    engine::Object& stray = Add("Player", {0, 0, 0});  // the author's guess, not tagged
    // The reference set by hand does not survive the search by tag: a search without a result
    // clears it, and with no player the list is not touched, so an object 500 away stays active.
    c.JOGADOR = engine::Ref<engine::Object>(stray);
    engine::Object& far = Add("Far", {500, 0, 0});
    c._OBJETOS = {engine::Ref<engine::Object>(far)};
    t.Frames(2);
    EXPECT_FALSE(c.JOGADOR) << "replaced by the search, which found none";
    EXPECT_TRUE(far.activeSelf());
    EXPECT_EQ(c.DistanciaDoPlayer, 0.0f);
}

}  // namespace
