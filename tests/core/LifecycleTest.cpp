// The frame order and the component lifecycle, recorded by probes.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/Probe.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using test::Calls;
using test::Probe;
using Strings = std::vector<std::string>;

namespace {

// Hands over the calls recorded so far and empties the shared record, so each expectation covers
// only what happened since the previous one.
Strings TakeCalls() {
    Strings out = std::move(Calls());
    Calls().clear();
    return out;
}

// Records when its routine resumes, to place the routine step in the frame.
class RoutineProbe : public engine::Component {
public:
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        for (;;) {
            // The wait comes before the record, so the run that Start begins leaves no entry; the
            // first one appears a frame later.
            co_await engine::NextFrame{};
            Calls().push_back("r.routine");
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        t.world().time().fixedDeltaTime = 0;  // no fixed steps unless a test wants them
    }
    test::TestWorld t;
};

TEST_F(LifecycleTest, OneFrameRunsTheStepsInOrder) {
    // 0.04 s holds two fixed steps of 0.02 s; the later frames hold none.
    t.world().time().fixedDeltaTime = 0.02f;
    Object& cam = t.world().CreateObject("Camera");
    // The probe shares its object with this camera, and that is why OnRenderImage shows up here
    // but not in the tests without a camera.
    cam.AddComponent<engine::Camera>();
    cam.AddComponent<Probe>("p");
    cam.AddComponent<RoutineProbe>();
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the next
    // frame.
    EXPECT_EQ(TakeCalls(), (Strings{"p.Awake", "p.OnEnable"}));

    t.world().Frame(0.04f);
    EXPECT_EQ(TakeCalls(), (Strings{"p.Start", "p.FixedUpdate", "p.FixedUpdate", "p.Update",
                                    "p.OnRenderImage"}));
    t.world().Frame(0.005f);
    // The routine reached its first wait during the previous frame's Start, so it resumes now,
    // after Update and before rendering.
    EXPECT_EQ(TakeCalls(), (Strings{"p.Update", "r.routine", "p.OnRenderImage"}));

    engine::Destroy(cam);
    EXPECT_EQ(TakeCalls(), Strings{}) << "destroy waits for the end of the frame";
    t.world().Frame(0.005f);
    EXPECT_EQ(TakeCalls(),
              (Strings{"p.Update", "r.routine", "p.OnRenderImage", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivatedAndStartsOnce) {
    Object& parent = t.world().CreateObject("Parent");
    parent.SetActive(false);
    Object& child = t.world().CreateObject("Child", &parent);
    child.AddComponent<Probe>("c");
    t.Frames(2);
    EXPECT_EQ(TakeCalls(), Strings{}) << "nothing runs under an inactive parent";

    parent.SetActive(true);
    EXPECT_EQ(TakeCalls(), (Strings{"c.Awake", "c.OnEnable"}));
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"c.Start", "c.Update"}));

    parent.SetActive(false);
    t.Frames(1);
    parent.SetActive(true);
    t.Frames(1);
    // OnDisable comes from SetActive, and the inactive frame after it adds nothing. Waking again
    // brings OnEnable and then Update, with no second Awake or Start.
    EXPECT_EQ(TakeCalls(), (Strings{"c.OnDisable", "c.OnEnable", "c.Update"}))
        << "Awake and Start never run twice";
}

TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotRun) {
    Object& o = t.world().CreateObject("O");
    // The object must be inactive before the probe is added, or OnEnable would run inside
    // AddComponent, before setEnabled(false) could prevent it.
    o.SetActive(false);
    Probe& p = o.AddComponent<Probe>("p");
    p.setEnabled(false);
    o.SetActive(true);
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"p.Awake"}));
    p.setEnabled(true);
    // Enabling calls OnEnable at once, but the Start that was held back waits for the next frame.
    EXPECT_EQ(TakeCalls(), (Strings{"p.OnEnable"}));
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"p.Start", "p.Update"}));
}

// Makes one object in its first Update.
class Spawner : public engine::Component {
public:
    void Update() override {
        if (done) return;
        done = true;
        engine::World::current().CreateObject("Made").AddComponent<Probe>("m");
    }
    bool done = false;
};

TEST_F(LifecycleTest, ObjectMadeDuringUpdateJoinsTheNextFrame) {
    t.world().CreateObject("S").AddComponent<Spawner>();
    t.Frames(1);
    // The new object wakes inside CreateObject and AddComponent, yet the frame already under way
    // neither starts nor updates it.
    EXPECT_EQ(TakeCalls(), (Strings{"m.Awake", "m.OnEnable"}));
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"m.Start", "m.Update"}));
}

TEST_F(LifecycleTest, DelayedDestroyAndStaleReferences) {
    Object& o = t.world().CreateObject("O");
    Probe& p = o.AddComponent<Probe>("p");
    engine::Ref<Object> ro(o);
    engine::Ref<Probe> rp(p);
    engine::Destroy(o, 0.1f);
    t.Frames(5);  // 0.083 s
    EXPECT_TRUE(ro);
    // Seven frames make 0.117 s. Six would land right on the 0.1 s delay, where rounding could
    // decide either way, so the test steps past it.
    t.Frames(2);
    EXPECT_FALSE(ro);
    // A reference to a component goes stale together with its object, and reading through it
    // throws instead of touching freed memory.
    EXPECT_FALSE(rp);
    EXPECT_THROW(rp->label, engine::MissingReference);
    EXPECT_EQ(t.Find("O"), nullptr);
}

TEST_F(LifecycleTest, TriggerEnterIsDeliveredAfterTheStepAndOnlyToLiveReceivers) {
    Object& a = t.world().CreateObject("A");
    a.AddComponent<Probe>("a");
    Object& b = t.world().CreateObject("B");
    Object& gone = t.world().CreateObject("Gone");
    gone.AddComponent<Probe>("g");
    t.Frames(1);
    TakeCalls();
    bool once = true;
    t.world().SetPhysicsStep([&](float) {
        // Lets only the first step queue events; every later call returns at once.
        if (!std::exchange(once, false)) return;
        Calls().push_back("physics");
        t.world().QueueTriggerEnter(a, b);
        // Gone is inactive before the step runs, so this event is dropped. B has no probe, which
        // leaves a's entry as the only delivery to expect.
        t.world().QueueTriggerEnter(gone, b);
    });
    gone.SetActive(false);
    t.world().time().fixedDeltaTime = 0.02f;
    t.world().Frame(0.02f);
    // The events queued in the physics step arrive after it has returned, and still before Update.
    EXPECT_EQ(TakeCalls(), (Strings{"g.OnDisable", "a.FixedUpdate", "physics", "a.OnTriggerEnter:B",
                                    "a.Update"}));
}

TEST_F(LifecycleTest, FindSeesOnlyActiveObjectsInCreationOrder) {
    Object& x = t.world().CreateObject("X");
    x.setTag("DATA");
    Object& y = t.world().CreateObject("Y");
    y.setTag("DATA");
    Object& z = t.world().CreateObject("Z");
    z.setTag("DATA");
    y.SetActive(false);
    // The list leaves out the inactive y and keeps creation order for the rest.
    EXPECT_EQ(engine::FindObjectsWithTag("DATA"), (std::vector<Object*>{&x, &z}));
    EXPECT_EQ(engine::FindObject("Y"), nullptr);
    EXPECT_EQ(engine::FindObject("Z"), &z);
    EXPECT_EQ(engine::FindObject("z"), nullptr) << "names match exactly";
}

TEST_F(LifecycleTest, SceneLoadReplacesAllButKeptObjects) {
    t.Load("lifecycle_a");
    Object* kept = t.Find("Kept");
    ASSERT_NE(kept, nullptr);
    engine::DontDestroyOnLoad(*kept);
    // Held as a Ref because the object dies in the switch: the Ref can report that, where a plain
    // pointer would dangle.
    engine::Ref<Object> dropped(t.Find("Dropped"));
    TakeCalls();
    ASSERT_TRUE(engine::SceneManager::LoadScene("lifecycle_b"));
    EXPECT_EQ(t.world().activeScene(), "lifecycle_a") << "the switch waits for the frame's end";
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "lifecycle_b");
    EXPECT_FALSE(dropped);
    EXPECT_EQ(t.Find("Kept"), kept);
    EXPECT_NE(t.Find("FromB"), nullptr);
    // An unknown scene is refused at the call, so nothing is left pending and the next frame stays
    // in lifecycle_b.
    EXPECT_FALSE(engine::SceneManager::LoadScene("no_such_scene"));
    t.Frames(1);
    EXPECT_EQ(t.world().activeScene(), "lifecycle_b");
}

}  // namespace
