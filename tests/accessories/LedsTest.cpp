// The lamps: indicators blink by counting frames, one at a time; the lights toggle one frame
// late; the brake lamp follows its key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accessories/Leds.h"
#include "tests/support/TestWorld.h"

using slammed::Leds;

namespace {

struct Rig {
    test::TestWorld t;
    Leds* leds = nullptr;
    explicit Rig(int tempo = 50) {
        t.Load("acc_leds");
        leds = t.Get<Leds>("Car");
        leds->Tempo = tempo;
        t.Frames(1);  // started
    }
    bool Lit(const std::string& lamp) { return t.Find(lamp)->activeSelf(); }
    // One frame with `keys` pressed in it.
    void Frame(std::vector<std::string> keys = {}) {
        for (const auto& k : keys) t.world().input().KeyDown(k);
        t.Frames(1);
        for (const auto& k : keys) t.world().input().KeyUp(k);
    }
    // The frames (counting the first as 1) in which `lamp` was lit.
    std::vector<int> LitFrames(const std::string& lamp, int frames,
                               const std::vector<std::string>& firstKeys) {
        std::vector<int> lit;
        for (int f = 1; f <= frames; ++f) {
            Frame(f == 1 ? firstKeys : std::vector<std::string>{});
            if (Lit(lamp)) lit.push_back(f);
        }
        return lit;
    }
};

std::vector<int> Span(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LedsTest, TheBlinkPatternFrameByFrame) {
    const struct Case {
        int tempo;
        const char* key;
        const char* lamp;
        int frames;
        std::vector<int> lit;
    } cases[] = {
        // Dark 1-25, lit 26-49, dark 50; then the cycle restarts.
        {50, "q", "PiscaEsq", 100, Join(Span(26, 49), Span(76, 99))},
        {50, "e", "PiscaDir", 50, Span(26, 49)},
        {3, "q", "PiscaEsq", 9, {2, 5, 8}},
        {2, "e", "PiscaDir", 10, {}},
        {1, "q", "PiscaEsq", 10, {}},
        {0, "q", "PiscaEsq", 10, {}},
    };
    for (const Case& c : cases) {
        Rig r(c.tempo);
        EXPECT_EQ(r.LitFrames(c.lamp, c.frames, {c.key}), c.lit)
            << "Tempo " << c.tempo << " " << c.key;
        EXPECT_EQ(r.t.Log(), std::vector<std::string>{});
    }
}

TEST(LedsTest, OneIndicatorAtATime) {
    {
        Rig r;  // "q" and "e" in one frame: the right one wins
        r.Frame({"q", "e"});
        EXPECT_TRUE(r.leds->LigDeslPiscaDir);
        EXPECT_FALSE(r.leds->LigDeslPiscaEsq);
        EXPECT_EQ(r.LitFrames("PiscaDir", 30, {}), Span(25, 30));  // frame 1 was the press
    }
    {
        Rig r;  // "q" again: dark from the frame of the second press
        EXPECT_EQ(r.LitFrames("PiscaEsq", 30, {"q"}), Span(26, 30));
        r.Frame({"q"});
        EXPECT_FALSE(r.Lit("PiscaEsq"));
        EXPECT_EQ(r.LitFrames("PiscaEsq", 60, {}), std::vector<int>{});
    }
    {
        Rig r;  // "e" while the left one is lit: it goes dark, the right starts a fresh cycle
        EXPECT_EQ(r.LitFrames("PiscaEsq", 30, {"q"}), Span(26, 30));
        EXPECT_EQ(r.LitFrames("PiscaDir", 50, {"e"}), Span(26, 49));
        EXPECT_FALSE(r.Lit("PiscaEsq"));
    }
}

TEST(LedsTest, BrakeFollowsItsKeyAndLightsToggleOneFrameLate) {
    Rig r;
    r.t.world().input().HoldFor("s", 3);
    std::vector<int> brake;
    for (int f = 1; f <= 6; ++f) {
        r.Frame();
        if (r.Lit("Freio")) brake.push_back(f);
    }
    EXPECT_EQ(brake, Span(1, 3));

    r.Frame({"l"});
    EXPECT_FALSE(r.Lit("Luzes"));
    r.Frame();
    EXPECT_TRUE(r.Lit("Luzes"));
    r.t.Frames(20);
    EXPECT_TRUE(r.Lit("Luzes"));
    r.Frame({"l"});
    EXPECT_TRUE(r.Lit("Luzes"));
    r.Frame();
    EXPECT_FALSE(r.Lit("Luzes"));
}

TEST(LedsTest, OutOfTheCarOnlyTheLightsFollowTheirSwitch) {
    Rig r;
    r.Frame({"l"});
    r.leds->EstaNoCarro = false;
    r.Frame({"q", "s"});
    EXPECT_TRUE(r.Lit("Luzes"));
    EXPECT_FALSE(r.leds->LigDeslPiscaEsq);
    EXPECT_FALSE(r.Lit("Freio"));
}

TEST(LedsTest, AMissingLampStopsTheFrameWhereItIsNeeded) {
    Rig r;
    r.leds->LuzFreio = nullptr;
    r.Frame({"q", "l"});
    // The indicator was handled before the brake lamp; the lights switch after it was not.
    EXPECT_TRUE(r.leds->LigDeslPiscaEsq);
    EXPECT_FALSE(r.leds->LigDeslLuzes);
    EXPECT_EQ(r.t.Log().size(), 1u);
}

}  // namespace
