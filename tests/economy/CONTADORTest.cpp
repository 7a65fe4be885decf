// The one-shot marker: a kinematic box carried into it shows the image for TempoDaImagem
// seconds, plays the clip once, switches the marker's colliders off and removes the marker
// when the clip has ended; and its three failure paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CONTADOR.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace {

// The length of one default frame, used to turn seconds into frame counts and as the tolerance for
// measured times.
constexpr float kFrame = 1.0f / 60.0f;

// A constant low signal, as only the length matters to the tests: 3 seconds at 8000 samples a
// second gives 24000 samples.
engine::Clip Beep(float seconds) {
    constexpr int kRate = 8000;
    return engine::AudioLibrary::FromSamples(
        "beep", std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.1f), kRate);
}

// Members are built in the order they are declared, so the physics is installed on the world
// before the constructor body loads the scene. `object` turns false once the marker is destroyed,
// while `marker` is a plain pointer that must not be used after that.
struct Marker {
    test::TestWorld t;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Install(t.world());
    slammed::CONTADOR* marker = nullptr;
    engine::Ref<engine::Object> object;

    // The clip is set before the first frame because the component hands it to its audio source
    // when it starts. A length of 0 leaves the marker without a clip.
    explicit Marker(float clipSeconds = 3) {
        t.Load("marker_carried");
        marker = t.Get<slammed::CONTADOR>("Marker");
        object = t.Find("Marker");
        if (clipSeconds > 0) marker->AudioImagem = Beep(clipSeconds);
        t.Frames(1);
    }
    double Now() { return t.world().time().time; }
    // The image belongs to another object than the marker, so this can still be asked after the
    // marker has been removed.
    bool Shown() { return t.Get<engine::Image>("Flash")->enabled(); }
    bool TriggerOn() { return t.Get<engine::BoxCollider>("Marker")->enabled(); }
    // Carries `body` into the marker; returns once the entry has been told.
    void Carry(const char* body = "Carrier") {
        t.Find(body)->transform().setPosition({0, 0, 0});
        t.Frames(1);
    }
    // Moves the body clear of the marker, so that a later Carry counts as a new entry.
    void Away(const char* body = "Carrier") {
        t.Find(body)->transform().setPosition({-6, 0, 0});
        t.Frames(1);
    }
    // Frames until `done` holds (at most `seconds`); the time it first held.
    template <class F>
    double Until(F done, float seconds) {
        // The condition is tested only after a frame has run, never on the state at the call. If
        // it doesn't hold in time the result is -1, which the callers' time checks reject.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            t.Frames(1);
            if (done()) return Now();
        }
        return -1;
    }
};

TEST(CONTADORTest, StartHidesTheImageTakesTheSourceAndCollectsTheActiveColliders) {
    Marker m;
    EXPECT_FALSE(m.Shown());
    auto* source = m.t.Get<engine::AudioSource>("Marker");
    EXPECT_EQ(m.marker->emissorSom.get(), source);
    EXPECT_TRUE(source->clip == m.marker->AudioImagem);
    std::vector<std::string> collected;
    for (auto& c : m.marker->Colisores) collected.push_back(c->object().name());
    EXPECT_EQ(collected, (std::vector<std::string>{"Marker", "Post"}));  // "Stored" is inactive
}

// The image for TempoDaImagem from the entry, the marker gone when the clip has ended (at the
// hiding, for a clip shorter than the image time).
TEST(CONTADORTest, ImageTimeAndRemovalTimeFollowTheClip) {
    struct Case {
        float clip;
        double removedAfter;
    };
    // The marker goes at the later of the two ends: a 3 s clip outlasts the 1 s image, while a 0.5
    // s clip is over before the image is hidden, so removal waits for 1 s.
    for (const Case c : {Case{3, 3}, Case{0.5f, 1}}) {
        Marker m(c.clip);
        m.Carry();
        ASSERT_TRUE(m.Shown()) << c.clip;
        const double entry = m.Now();
        EXPECT_FALSE(m.TriggerOn());
        EXPECT_FALSE(m.t.Get<engine::BoxCollider>("Post")->enabled());
        const double hidden = m.Until([&] { return !m.Shown(); }, 5);
        EXPECT_NEAR(hidden - entry, 1, kFrame + 1e-4) << c.clip;
        // With the short clip the marker is already gone here. Until would run one more frame
        // first and report a time that is too late, so the hiding time is used.
        const double removed = !m.object ? hidden : m.Until([&] { return !m.object; }, 5);
        EXPECT_NEAR(removed - entry, c.removedAfter, 2 * kFrame + 1e-4) << c.clip;
    }
}

TEST(CONTADORTest, ASecondBodyStartsNothingAndALaterTimeChangesNothing) {
    Marker m;
    m.Carry();
    ASSERT_EQ(m.t.world().routineCount(), 1u);
    m.marker->TempoDaImagem = 5;  // read at the entry: the running routine keeps 1
    m.Carry("Second");
    m.Away();
    m.Carry();
    // The first entry switched the colliders off, so neither the second body nor the return of the
    // first starts another routine.
    EXPECT_EQ(m.t.world().routineCount(), 1u);
    const double hidden = m.Until([&] { return !m.Shown(); }, 3);
    EXPECT_GT(hidden, 0);
    // The bound is on the world's clock, which was near 0 at the entry. Had the new 5 s been used,
    // Until would have given up after 3 s and returned -1.
    EXPECT_LT(hidden, 1.1);
}

TEST(CONTADORTest, TimeScaleZeroKeepsTheImageShown) {
    Marker m;
    m.Carry();
    m.t.world().time().timeScale = 0;
    // Ten seconds of frames, well past both the image time and the clip, yet scaled time stands
    // still and so does the routine.
    m.t.Frames(600);
    EXPECT_TRUE(m.Shown());
    EXPECT_TRUE(m.object);
    m.t.world().time().timeScale = 1;
    EXPECT_GT(m.Until([&] { return !m.Shown(); }, 2), 0);
}

TEST(CONTADORTest, WithoutTheImageNothingHappensAndEveryEntryFailsAtTheStart) {
    test::TestWorld t;
    engine::PhysicsWorld::Install(t.world());
    t.Load("marker_carried");
    auto* marker = t.Get<slammed::CONTADOR>("Marker");
    // Cleared before the first frame, so the start fails before it takes the audio source or
    // collects colliders.
    marker->_Imagem = {};
    marker->AudioImagem = Beep(1);
    t.Frames(1);
    EXPECT_FALSE(marker->emissorSom);
    EXPECT_TRUE(marker->Colisores.empty());
    // The colliders were never switched off, so the second pass enters again and fails again with
    // its own line.
    for (int pass = 0; pass < 2; ++pass) {
        t.Find("Carrier")->transform().setPosition({0, 0, 0});
        t.Frames(2);
        t.Find("Carrier")->transform().setPosition({-6, 0, 0});
        t.Frames(2);
    }
    const auto log = t.Log();
    ASSERT_EQ(log.size(), 3u);  // the start, then each entry
    for (const auto& line : log) EXPECT_NE(line.find("CONTADOR"), std::string::npos) << line;
    EXPECT_TRUE(t.Get<engine::BoxCollider>("Marker")->enabled());
    t.Frames(300);
    EXPECT_NE(t.Find("Marker"), nullptr);
}

TEST(CONTADORTest, WithoutASourceTheImageStaysAndTheCollidersStayOn) {
    test::TestWorld t;
    engine::PhysicsWorld::Install(t.world());
    t.Load("marker_carried");
    engine::Object& bare = t.world().CreateObject("Bare");
    // Far from the scene's own marker, so the carrier enters only this one, which has no audio
    // source.
    bare.transform().setPosition({20, 0, 0});
    auto& trigger = bare.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    auto& marker = bare.AddComponent<slammed::CONTADOR>();
    marker._Imagem = t.Get<engine::Image>("Flash");
    t.Frames(1);
    EXPECT_FALSE(marker.emissorSom);
    EXPECT_TRUE(marker.Colisores.empty());
    // Drops the line of the failed start, so the next count covers the entry alone.
    t.Log();
    t.Find("Carrier")->transform().setPosition({20, 0, 0});
    t.Frames(1);
    EXPECT_EQ(t.Log().size(), 1u);
    t.Frames(300);
    // The image was switched on before the entry failed, and no routine was left to hide it.
    EXPECT_TRUE(t.Get<engine::Image>("Flash")->enabled());
    EXPECT_TRUE(trigger.enabled());
    EXPECT_NE(t.Find("Bare"), nullptr);
}

TEST(CONTADORTest, WithoutAClipTheImageShowsAndHidesButTheMarkerStays) {
    Marker m(0);
    m.Carry();
    EXPECT_TRUE(m.Shown());
    EXPECT_FALSE(m.TriggerOn());
    // The missing clip matters only after the image time: colliders are off and the image is
    // hidden as usual, then one line is logged and the removal is never reached.
    EXPECT_GT(m.Until([&] { return !m.Shown(); }, 2), 0);
    const auto log = m.t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("CONTADOR"), std::string::npos) << log[0];
    m.t.Frames(300);
    EXPECT_TRUE(m.object);
    EXPECT_FALSE(m.TriggerOn());
}

}  // namespace
