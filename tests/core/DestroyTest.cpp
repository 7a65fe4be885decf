// Mass destroys: callback order, the children lists left behind, destroys asked for while
// the world is being walked, and the fixed-step list of components that have FixedUpdate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/Probe.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using test::Calls;
using test::Probe;
using Strings = std::vector<std::string>;

namespace {

// A moved-from vector has no promised contents, so the explicit clear is what guarantees an empty
// record. Each check then sees only the calls made since the last take.
Strings TakeCalls() {
    Strings out = std::move(Calls());
    Calls().clear();
    return out;
}

Strings Names(const std::vector<Object*>& objects) {
    Strings out;
    for (const Object* o : objects) out.push_back(o->name());
    return out;
}

class DestroyTest : public ::testing::Test {
protected:
    // The call record is shared by all tests, so leftovers are dropped first. A zero step written
    // straight to the clock means no fixed steps, which keeps FixedUpdate out of the expected
    // lists; Time::setFixedDeltaTime(0) would raise it to the smallest step instead.
    void SetUp() override {
        Calls().clear();
        t.world().time().fixedDeltaTime = 0;
    }
    Object& Child(const std::string& name, Object& parent) {
        Object& o = t.world().CreateObject(name, &parent);
        o.AddComponent<Probe>(name);
        return o;
    }
    test::TestWorld t;
};

TEST_F(DestroyTest, EachTreeDisablesThenDestroysInTheOrderAskedAndParentsKeepTheRest) {
    Object& p = t.world().CreateObject("P");
    Object& a = Child("a", p);
    Object& b = Child("b", p);
    Child("b1", b);
    Child("c", p);
    Object& d = Child("d", p);
    // Runs the probes' Start now, so that the next frame's record holds only Update and the
    // destroy callbacks.
    t.Frames(1);
    TakeCalls();

    engine::Destroy(d);
    engine::Destroy(b);
    t.Frames(1);
    // All five still update, since destroys wait for the frame's end. Then d's tree goes first
    // because it was asked first, and within b's tree every OnDisable runs before the first
    // OnDestroy, parent before child.
    EXPECT_EQ(TakeCalls(), (Strings{"a.Update", "b.Update", "b1.Update", "c.Update", "d.Update",
                                    "d.OnDisable", "d.OnDestroy", "b.OnDisable", "b1.OnDisable",
                                    "b.OnDestroy", "b1.OnDestroy"}));
    EXPECT_EQ(Names(p.children()), (Strings{"a", "c"}));
    EXPECT_EQ(&p.transform().GetChild(1).object(), t.Find("c"));
    EXPECT_EQ(t.Find("b1"), nullptr);

    // A child destroyed with its parent in the same frame is destroyed once.
    engine::Destroy(a);
    // This tree still contains a, but a was asked for first and is gone by the time p is handled,
    // so only c is left to report. P has no probe and adds no entries.
    engine::Destroy(p);
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"a.Update", "c.Update", "a.OnDisable", "a.OnDestroy",
                                    "c.OnDisable", "c.OnDestroy"}));
    EXPECT_TRUE(t.world().objects().empty());
}

TEST_F(DestroyTest, ThousandsOfChildrenGoInOneFrameKeepingTheSurvivorsInOrder) {
    Object& p = t.world().CreateObject("P");
    for (int i = 0; i < 3000; ++i) t.world().CreateObject(std::to_string(i), &p);
    t.Frames(1);
    // Destroy leaves the children list alone until the frame ends, so index i still means the i-th
    // child throughout this loop. Those with i % 3 == 1 stay: 1, 4, 7 and so on, which makes
    // survivor number i the one named 3 * i + 1.
    for (int i = 0; i < 3000; ++i)
        if (i % 3 != 1) engine::Destroy(*p.children()[static_cast<std::size_t>(i)]);
    t.Frames(1);
    ASSERT_EQ(p.transform().childCount(), 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(p.children()[static_cast<std::size_t>(i)]->name(), std::to_string(3 * i + 1));
}

// Reads its parent's children when destroyed.
class SiblingCounter : public engine::Component {
public:
    void OnDestroy() override {
        Strings names;
        for (Object* o : object().parent()->children()) names.push_back(o->name());
        seen = names;
    }
    // Static, because the component is destroyed before the test can read what it saw.
    static inline Strings seen;
};

TEST_F(DestroyTest, OnDestroySeesSiblingsDestroyedBeforeItAlreadyGone) {
    Object& p = t.world().CreateObject("P");
    Object& a = t.world().CreateObject("a", &p);
    Object& b = t.world().CreateObject("b", &p);
    b.AddComponent<SiblingCounter>();
    t.world().CreateObject("c", &p);
    engine::Destroy(a);
    engine::Destroy(b);
    t.Frames(1);
    // Object a has left the list by the time b's OnDestroy runs, while b itself is still in it. An
    // object is therefore unlinked from its parent only after its own callback.
    EXPECT_EQ(SiblingCounter::seen, (Strings{"b", "c"}));
    EXPECT_EQ(Names(p.children()), (Strings{"c"}));
}

// In its first Update: makes objects, destroys them and one other at once, and destroys
// another object from its OnDestroy.
class Churner : public engine::Component {
public:
    int made = 0;
    void Update() override {
        // After the first Update made is 50, so later frames return here and the final frames of
        // the test stay quiet.
        if (made) return;
        engine::World& w = engine::World::current();
        for (; made < 50; ++made) {
            Object& o = w.CreateObject("m" + std::to_string(made));
            o.AddComponent<Probe>("m");
            for (int i = 0; i < 3; ++i) engine::Destroy(o);  // asking again changes nothing
        }
        engine::Destroy(*w.FindObject("Victim"));
    }
};

class DestroysOnDestroy : public engine::Component {
public:
    // The result is dereferenced unchecked, so an active object named Later must exist when this
    // runs.
    void OnDestroy() override { engine::Destroy(*engine::FindObject("Later")); }
};

TEST_F(DestroyTest, DestroysAskedDuringTheWalkWaitForTheEndOfFrame) {
    t.world().CreateObject("Churner").AddComponent<Churner>();
    Object& victim = t.world().CreateObject("Victim");
    victim.AddComponent<DestroysOnDestroy>();
    Object& later = t.world().CreateObject("Later");
    later.AddComponent<Probe>("later");
    // Drops Later's Awake and OnEnable, which ran as soon as its probe was added.
    TakeCalls();
    t.Frames(1);
    Strings expected{"later.Start"};
    // Churner was created before Later, so its Update, with the Awake and OnEnable of each new
    // object, comes ahead of later.Update. Three destroy requests per object still give a single
    // OnDisable and OnDestroy below.
    for (int i = 0; i < 50; ++i) expected.insert(expected.end(), {"m.Awake", "m.OnEnable"});
    expected.push_back("later.Update");
    // Made and destroyed in the same frame: they never start.
    for (int i = 0; i < 50; ++i) expected.insert(expected.end(), {"m.OnDisable", "m.OnDestroy"});
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_EQ(t.Find("Victim"), nullptr);
    ASSERT_NE(t.Find("Later"), nullptr) << "a destroy asked by OnDestroy waits a frame";
    t.Frames(1);
    EXPECT_EQ(TakeCalls(), (Strings{"later.Update", "later.OnDisable", "later.OnDestroy"}));
    // Only the Churner object remains.
    EXPECT_EQ(t.world().objects().size(), 1u);
    t.Frames(2);  // nothing left of them to start or walk
    EXPECT_EQ(TakeCalls(), Strings{});
}

TEST_F(DestroyTest, TheEarliestOfSeveralDelaysWins) {
    struct Case {
        float first, second;
    };
    // Each pair is tried in both orders, so neither the first nor the last request can win by
    // position alone.
    for (Case c : {Case{0.5f, 0}, Case{0, 0.5f}, Case{0.1f, 0.05f}, Case{0.05f, 0.1f}}) {
        Object& o = t.world().CreateObject("O");
        engine::Destroy(o, c.first);
        engine::Destroy(o, c.second);
        engine::Ref<Object> ref(o);
        int frames = 0;
        // The reference turns false once the object is gone. The limit of 60 frames ends the loop
        // even if that never happens, and the count below then fails the test.
        while (ref && frames < 60) {
            t.Frames(1);
            ++frames;
        }
        // At 1/60 s a frame; a zero delay still waits for the end of this frame.
        const float earliest = std::min(c.first, c.second);
        // For 0.1 and 0.05 the earliest delay gives 0.05 * 60 = 3 frames. Taking off 1e-3 before
        // rounding up keeps a product a hair above 3 from becoming 4, and the minimum of 1 covers
        // the zero delay.
        EXPECT_EQ(frames, std::max(1, static_cast<int>(std::ceil(earliest * 60 - 1e-3f))))
            << c.first << " then " << c.second;
    }
}

class Looper : public engine::Component {
public:
    void Start() override { StartCoroutine(Run()); }
    engine::Routine Run() {
        // Never finishes by itself, so the routine count can fall only when a routine is stopped.
        for (;;) co_await engine::NextFrame{};
    }
};

TEST_F(DestroyTest, RoutinesOfManyDestroyedOwnersAreAllStopped) {
    Object& p = t.world().CreateObject("P");
    for (int i = 0; i < 200; ++i) t.world().CreateObject("L", &p).AddComponent<Looper>();
    t.Frames(1);
    EXPECT_EQ(t.world().routineCount(), 200u);
    // Walking the list while destroying its members works because they stay in it until the frame
    // ends. The first child is spared, to show that its routine survives the removal of 199
    // others.
    for (Object* c : p.children())
        if (c != p.children().front()) engine::Destroy(*c);
    t.Frames(1);
    EXPECT_EQ(t.world().routineCount(), 1u);
    // Deactivating the parent also stops the child's routine, and the next frame takes it off the
    // count.
    p.SetActive(false);
    t.Frames(1);
    EXPECT_EQ(t.world().routineCount(), 0u);
}

// FixedUpdate is listed only for classes that have their own, directly or through a base.
class NoFixed : public engine::Component {
public:
    void Update() override {}
};
class FixedBase : public engine::Component {
public:
    void FixedUpdate() override { Calls().push_back(label + ".FixedUpdate"); }
    std::string label;
};
// Declares no FixedUpdate itself, so it checks that an inherited one is still found.
class FixedDerived : public FixedBase {};
static_assert(!engine::kOverridesFixedUpdate<NoFixed>);
static_assert(engine::kOverridesFixedUpdate<FixedBase>);
static_assert(engine::kOverridesFixedUpdate<FixedDerived>);

TEST_F(DestroyTest, FixedUpdatersRunInCreationOrderThroughDestroysAndDisables) {
    t.world().time().fixedDeltaTime = 0.02f;
    // A label ending in 'd' picks the derived class, so labels must not be empty. The label is set
    // after AddComponent, in time for the first fixed step, which is the first to read it.
    auto add = [&](Object& o, const std::string& label) -> FixedBase& {
        FixedBase& f =
            label.back() == 'd' ? o.AddComponent<FixedDerived>() : o.AddComponent<FixedBase>();
        f.label = label;
        return f;
    };
    Object& x = t.world().CreateObject("X");
    Object& y = t.world().CreateObject("Y");
    add(x, "x1");
    y.AddComponent<NoFixed>();
    add(y, "y1d");
    FixedBase& x2 = add(x, "x2");  // later component of an earlier object: runs after y1d
    for (int i = 0; i < 100; ++i) t.world().CreateObject("N").AddComponent<NoFixed>();
    // A frame as long as the step gives one fixed step, so each listed component appears once per
    // frame.
    t.world().Frame(0.02f);
    EXPECT_EQ(TakeCalls(), (Strings{"x1.FixedUpdate", "y1d.FixedUpdate", "x2.FixedUpdate"}));

    engine::Destroy(y);
    x2.setEnabled(false);
    Object& z = t.world().CreateObject("Z");
    add(z, "z1");
    t.world().Frame(0.02f);  // y1d still steps: the destroy waits for the frame's end
    EXPECT_EQ(TakeCalls(), (Strings{"x1.FixedUpdate", "y1d.FixedUpdate", "z1.FixedUpdate"}));
    x2.setEnabled(true);
    t.world().Frame(0.02f);
    // Enabling x2 again puts it back ahead of z1, although z1 was added while it was off: the
    // order follows creation, not enabling.
    EXPECT_EQ(TakeCalls(), (Strings{"x1.FixedUpdate", "x2.FixedUpdate", "z1.FixedUpdate"}));
}

}  // namespace
