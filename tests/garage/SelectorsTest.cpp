// The garage's selectors: the wheel set and the sound-box set follow the game state and step
// within their sets, wrapping; the showroom browser makes its copies once and steps through
// them with its own buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "garage/SelecaoRodas.h"
#include "garage/SelectionCaixas.h"
#include "garage/selecao.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using slammed::DataGame;
using slammed::selecao;
using slammed::SelectionCaixas;
using slammed::SeleçaoRodas;

namespace {

// Builds an in-memory store that already holds one saved value, as an earlier run would have left
// it. The store is handed to the TestWorld constructor, so the value is in place before a scene is
// loaded or a frame runs.
std::unique_ptr<engine::PreferenceStore> StoreWith(const std::string& key, int value) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt(key, value);
    store->Commit();
    return store;
}

// Which entries of a list are active.
std::vector<int> Shown(const engine::Array<engine::Ref<Object>>& list) {
    std::vector<int> out;
    // activeSelf reads the entry's own flag, so an inactive parent does not change the result.
    // Entries are dereferenced without a check, so the list may be empty but must not hold a null.
    for (int i = 0; i < list.Length(); ++i)
        if (list[i]->activeSelf()) out.push_back(i);
    return out;
}

// Both ends are included: Range(4, 7) gives 4, 5, 6, 7. With from above to the result is empty.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// The assertions return from this helper only, so after a failed press the calling test is marked
// as failed but still runs on to its own checks.
void Click(test::TestWorld& t, const std::string& button) {
    auto* b = t.Get<engine::Button>(button);
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->Click()) << button;
}

TEST(WheelSelectionTest, ShowsTheFourWheelsOfTheChosenSetOnEveryCar) {
    struct Case {
        int k;
        std::vector<int> shown;
        bool fails;  // the refresh stops after hiding entry 0
    };
    // Set k covers entries 4k to 4k + 3, so the 60 entries make sets 0 to 14, and k = 14 ends at 4
    // * 14 + 3 = 59. Index 20 names no set but is still a valid entry. Indexes -1 and 60 lie
    // outside the list, so the refresh breaks off and entries 1 to 59 stay active.
    const Case cases[] = {
        {0, Range(0, 3), false},
        {1, Range(4, 7), false},  // entry 1 is shown and hidden again within the refresh
        {14, Range(56, 59), false},
        {20, {20}, false},  // no set: the entry alone
        {-1, Range(1, 59), true},
        {60, Range(1, 59), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        test::TestWorld t;
        t.Load("sel_wheels");
        // Both cars read this one static index, so a single write before the first frame decides
        // what each of them shows.
        DataGame::RodasIndex = c.k;  // as the start-up load leaves it
        t.Frames(2);
        for (const char* car : {"CarA", "CarB"})
            EXPECT_EQ(Shown(t.Get<SeleçaoRodas>(car)->Rodas), c.shown) << car;
        const auto log = t.Log();
        if (c.fails) {
            // A failed refresh is tried again in the next frame, which gives 2 * 2 = 4 entries.
            // The assertion also guards the reads of log[0] below.
            ASSERT_EQ(log.size(), 4u) << "two cars, two frames";
            EXPECT_NE(log[0].find("SeleçaoRodas.Update"), std::string::npos) << log[0];
            EXPECT_NE(log[0].find("index"), std::string::npos) << log[0];
        } else {
            EXPECT_EQ(log, std::vector<std::string>{});
        }
    }
}

TEST(WheelSelectionTest, NextAndPreviousWrapWithinTheSets) {
    struct Case {
        const char* what;
        int start;
        std::vector<const char*> presses;
        int k;
    };
    // An index outside 0 to 14 is not stepped by one. It goes to the end that the direction wraps
    // to: next from -3 gives 0 and not -2, and previous from 20 gives 14 and not 19.
    const Case cases[] = {
        {"next", 0, {"Next"}, 1},
        {"next then previous", 6, {"Next", "Previous"}, 6},
        {"next from the last set", 14, {"Next"}, 0},
        {"previous from the first set", 0, {"Previous"}, 14},
        {"next from a stored index past the sets", 20, {"Next"}, 0},
        {"previous from a stored index past the sets", 20, {"Previous"}, 14},
        {"next from a negative one", -3, {"Next"}, 0},
        {"previous from a negative one", -3, {"Previous"}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld t;
        t.Load("sel_wheels");
        DataGame::RodasIndex = c.start;
        t.Frames(1);
        // Reading the log also empties it. The frame just run refreshed with the start index, and
        // a start of -3 logs a failure there, which must not reach the empty-log check at the end.
        t.Log();
        for (const char* press : c.presses) {
            Click(t, press);
            t.Frames(1);
        }
        EXPECT_EQ(DataGame::RodasIndex, c.k);
        EXPECT_EQ(Shown(t.Get<SeleçaoRodas>("CarB")->Rodas), Range(4 * c.k, 4 * c.k + 3));
        EXPECT_EQ(t.Log(), std::vector<std::string>{});
    }
}

TEST(WheelSelectionTest, StepsOnlyThroughTheCompleteSetsOfTheList) {
    test::TestWorld t;
    t.Load("sel_wheels");
    auto* wheels = t.Get<SeleçaoRodas>("CarA");
    // 11 / 4 leaves two complete sets, so only indexes 0 and 1 can be chosen and next from 1 wraps
    // to 0. Entries 8 to 10 cannot be reached as a set.
    wheels->Rodas.resize(11);  // two complete sets and three wheels of a third
    DataGame::RodasIndex = 1;
    wheels->Next();
    // No frame has run since the call: Next and Previous change the shared index themselves, and
    // only the display waits for the refresh.
    EXPECT_EQ(DataGame::RodasIndex, 0);
    wheels->Previous();
    EXPECT_EQ(DataGame::RodasIndex, 1);

    wheels->Rodas = {};  // none: the choice stays, the refresh does nothing
    wheels->Next();
    EXPECT_EQ(DataGame::RodasIndex, 1);
    // With CarB disabled, only the car with the empty list refreshes in this frame, so the empty
    // log speaks for that car.
    t.Get<SeleçaoRodas>("CarB")->setEnabled(false);
    t.Frames(1);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(WheelSelectionTest, TheStoredChoiceIsShownButNeverSavedAgain) {
    test::TestWorld t(StoreWith("WheelTransform", 3));
    t.Load("sel_wheels");
    t.Frames(1);
    EXPECT_EQ(DataGame::RodasIndex, 3);
    EXPECT_EQ(Shown(t.Get<SeleçaoRodas>("CarA")->Rodas), Range(12, 15));
    Click(t, "Next");
    t.Frames(3);
    EXPECT_EQ(Shown(t.Get<SeleçaoRodas>("CarA")->Rodas), Range(16, 19));
    // The index in play is now 4 while the store still holds 3. The wheel choice differs here from
    // the sound-box choice, which its refresh writes back.
    EXPECT_EQ(t.prefs().GetInt("WheelTransform"), 3);
}

TEST(SoundBoxSelectionTest, ShowsTheChosenSetAndSavesItEveryFrame) {
    test::TestWorld t;
    t.Load("sel_caixas");
    t.Frames(1);
    auto* boxes = t.Get<SelectionCaixas>("Trunk");
    EXPECT_EQ(Shown(boxes->Caixas), std::vector<int>{0});
    // The type shows that the key exists and holds an int; a read value of 0 alone would say less.
    EXPECT_EQ(t.prefs().typeOf("SomObject"), engine::PrefType::Int);
    t.prefs().SetInt("SomObject", 9);  // written every frame, whether or not it changed
    t.Frames(1);
    // The choice is still 0, so only a write during the last frame can have replaced the 9. A save
    // made only on a change of choice would leave the 9 in place.
    EXPECT_EQ(t.prefs().GetInt("SomObject"), 0);
}

TEST(SoundBoxSelectionTest, NextAndPreviousWrapWithinCaixas) {
    struct Case {
        const char* what;
        int stored;
        std::vector<const char*> presses;
        int k;
    };
    // There are three sets, 0 to 2. As with the wheels, an index outside them goes to an end: from
    // 7, next gives 0 and previous gives 2.
    const Case cases[] = {
        {"next", 0, {"Next"}, 1},
        {"next from the last", 2, {"Next"}, 0},
        {"previous from the first", 0, {"Previous"}, 2},
        {"there and back", 1, {"Previous", "Next"}, 1},
        {"next from a stored index past the sets", 7, {"Next"}, 0},
        {"previous from a stored index past the sets", 7, {"Previous"}, 2},
        {"previous from a negative one", -1, {"Previous"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld t(StoreWith("SomObject", c.stored));
        t.Load("sel_caixas");
        t.Frames(1);
        // Empties the log, because the first frame fails when the stored index is 7 or -1, before
        // a press has brought it back into range.
        t.Log();
        // The presses follow each other without a frame between them, so "there and back" goes
        // from 1 to 0 and back to 1 before the set is refreshed.
        for (const char* press : c.presses) Click(t, press);
        t.Frames(1);
        EXPECT_EQ(DataGame::IndexCaixas, c.k);
        EXPECT_EQ(Shown(t.Get<SelectionCaixas>("Trunk")->Caixas), std::vector<int>{c.k});
        EXPECT_EQ(t.prefs().GetInt("SomObject"), c.k);
        EXPECT_EQ(t.Log(), std::vector<std::string>{});
    }
}

TEST(SoundBoxSelectionTest, AStoredIndexOutsideCaixasStopsTheRefreshBeforeTheSave) {
    test::TestWorld t(StoreWith("SomObject", 3));
    t.Load("sel_caixas");
    t.Frames(2);
    EXPECT_EQ(DataGame::IndexCaixas, 3);
    // Entry 0 is hidden before the index is used, and index 3 is one past the last entry. The
    // refresh stops there, leaving entries 1 and 2 active.
    EXPECT_EQ(Shown(t.Get<SelectionCaixas>("Trunk")->Caixas), (std::vector<int>{1, 2}));
    EXPECT_EQ(t.prefs().GetInt("SomObject"), 3) << "kept as stored";
    const auto log = t.Log();
    // One selector fails once in each of the two frames.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("SelectionCaixas.Update"), std::string::npos) << log[0];
}

// The browser's copies, by the name of their template's root.
std::vector<Object*> Copies(test::TestWorld& t) {
    std::vector<Object*> out;
    // Destroyed objects can still be in the world's list, so they are skipped. Searching backwards
    // from position 0 matches only names that begin with "Item", and the parent test leaves out
    // nested objects.
    for (const auto& o : t.world().objects())
        if (!o->destroyed() && o->parent() == nullptr && o->name().rfind("Item", 0) == 0)
            out.push_back(o.get());
    return out;
}

// The names are joined, so two copies shown at once would give "ItemAItemB" and fail a comparison
// with a single name. Nothing shown gives an empty string.
std::string OnShow(test::TestWorld& t) {
    std::string shown;
    for (Object* o : Copies(t))
        if (o->activeSelf()) shown += o->name();
    return shown;
}

TEST(ShowroomBrowserTest, MakesAHiddenCopyOfEachTemplateAtTheOriginAndShowsTheFirst) {
    test::TestWorld t;
    t.Load("sel_browser");
    t.Frames(1);
    auto* browser = t.Get<selecao>("Browser");
    const auto copies = Copies(t);
    ASSERT_EQ(copies.size(), 3u);
    ASSERT_EQ(browser->_myObjects.size(), 3u);
    // Read before the browser is turned back further down, since both position checks need the
    // turn it had when the copies were made.
    const engine::Quat turn = t.Find("Browser")->transform().rotation();
    for (int i = 0; i < 3; ++i) {
        Object& copy = *browser->_myObjects[i];
        EXPECT_EQ(copy.name(), std::string("Item") + char('A' + i));
        EXPECT_EQ(copy.parent(), nullptr);
        const engine::Vec3 at = copy.transform().position();
        EXPECT_NEAR(at.Length(), 0.0f, 1e-6f) << copy.name();
        // The copy's root sits at the origin, so its position says nothing about its turn. The
        // child one unit along z does, because it moves with the root's rotation.
        const engine::Vec3 part = copy.children()[0]->transform().position();
        const engine::Vec3 want = turn * engine::Vec3{0, 0, 1};
        EXPECT_NEAR((part - want).Length(), 0.0f, 1e-5f)
            << "the browser's turn, not the template's";
    }
    EXPECT_EQ(OnShow(t), "ItemA");
    EXPECT_EQ(browser->_nextObject.get(), copies[0]);
    EXPECT_EQ(browser->_previousObject.get(), copies[0]);

    t.Find("Browser")->transform().setLocalEulerAngles({0, 0, 0});  // copies keep their turn
    t.Frames(1);
    EXPECT_NEAR(
        (copies[0]->children()[0]->transform().position() - turn * engine::Vec3{0, 0, 1}).Length(),
        0.0f, 1e-5f);
    EXPECT_EQ(t.Log(), std::vector<std::string>{});
}

TEST(ShowroomBrowserTest, ButtonsStepAndWrapAtBothEnds) {
    struct Case {
        const char* what;
        int templates;
        std::vector<const char*> presses;
        const char* shown;
    };
    const Case cases[] = {
        {"one template: nothing", 1, {"Next", "Previous"}, ""},
        {"two: next", 2, {"Next"}, "ItemB"},
        {"two: next, next", 2, {"Next", "Next"}, "ItemA"},
        {"three: previous from the first", 3, {"Previous"}, "ItemC"},
        {"three: round", 3, {"Next", "Next", "Next"}, "ItemA"},
        {"three: there and back", 3, {"Next", "Previous"}, "ItemA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld t;
        t.Load("sel_browser");
        auto* browser = t.Get<selecao>("Browser");
        // The list is cut before the first frame because the copies are made then. With fewer than
        // two templates no copy is made and the buttons do nothing.
        browser->_myPrefabs.resize(static_cast<std::size_t>(c.templates));
        t.Frames(1);
        for (const char* press : c.presses) Click(t, press);
        EXPECT_EQ(Copies(t).size(), c.templates < 2 ? 0u : static_cast<std::size_t>(c.templates));
        EXPECT_EQ(OnShow(t), c.shown);
        // The last letter of the name on show gives the index: "ItemC" gives 'C' - 'A' = 2. With
        // one template the string is empty and back() must not be called, so 0 is expected
        // directly.
        EXPECT_EQ(browser->_currentIndex, c.templates < 2 ? 0 : std::string(c.shown).back() - 'A');
        EXPECT_EQ(t.Log(), std::vector<std::string>{});
    }
}

TEST(ShowroomBrowserTest, EachButtonListensOnceHoweverOftenTheBrowserIsEnabled) {
    test::TestWorld t;
    t.Load("sel_browser");
    t.Frames(1);
    auto* browser = t.Get<selecao>("Browser");
    for (int i = 0; i < 3; ++i) {
        browser->setEnabled(false);
        browser->setEnabled(true);
    }
    Click(t, "Next");
    EXPECT_EQ(OnShow(t), "ItemB") << "one step a press";
    Click(t, "Previous");
    EXPECT_EQ(OnShow(t), "ItemA");
}

TEST(ShowroomBrowserTest, MissingPiecesStopWhereTheyAreNeeded) {
    struct Case {
        const char* what;
        bool next, previous, allTemplates;
        const char* shown;  // after a press of each button
    };
    // A missing next button leaves both unregistered, a missing previous one only itself; a
    // missing template makes no copy at all.
    const Case cases[] = {{"no next button", false, true, true, "ItemA"},
                          {"no previous button", true, false, true, "ItemB"},
                          {"a missing template", true, true, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestWorld t;
        t.Load("sel_browser");
        auto* scene = t.Get<selecao>("Browser");
        // This is a copy of the list, so it keeps its templates when the scene's own list is
        // cleared on the next line.
        const auto templates = scene->_myPrefabs;
        scene->_myPrefabs = {};  // the scene's browser stays empty
        // A second browser, set up before it first wakes, with buttons of its own.
        auto& next = t.world().CreateObject("N").AddComponent<engine::Button>();
        auto& previous = t.world().CreateObject("P").AddComponent<engine::Button>();
        Object& holder = t.world().CreateObject("Second");
        // The holder is inactive while the component is added and filled, so OnEnable and Start
        // first run with the fields already set. On an active object they could run too early.
        holder.SetActive(false);
        auto& b = holder.AddComponent<selecao>();
        b._myPrefabs = templates;
        // The gap is in the middle, so a browser that copied the templates one by one until it
        // failed would leave ItemA behind.
        if (!c.allTemplates) b._myPrefabs[1] = engine::Template{};
        if (c.next) b._nextButton = &next;
        if (c.previous) b._previousButton = &previous;
        holder.SetActive(true);
        t.Frames(1);
        const auto log = t.Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.allTemplates ? "selecao.OnEnable" : "selecao.Start"),
                  std::string::npos)
            << log[0];
        next.Click();
        previous.Click();
        EXPECT_EQ(OnShow(t), c.shown);
        EXPECT_EQ(t.Log(), std::vector<std::string>{});
    }
}

TEST(ShowroomBrowserTest, APressAfterTheBrowserIsGoneStopsOnlyThatListener) {
    test::TestWorld t;
    t.Load("sel_browser");
    t.Frames(1);
    engine::Destroy(*t.Find("Browser"));
    // Lets the destruction finish before the press. The button outlives the browser and still
    // holds its listener.
    t.Frames(1);
    // Click also requires the press itself to succeed, so the listener's failure reaches the log
    // and not the caller.
    Click(t, "Next");
    const auto log = t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("missing reference"), std::string::npos) << log[0];
}

}  // namespace
