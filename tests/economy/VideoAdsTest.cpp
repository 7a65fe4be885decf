// The video prompts over the scripted network: the flags each result leaves, the pretend
// loading overlay's three ways to end, two overlays in a row, and one video per scene start.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "economy/CarregamentoFalso.h"
#include "economy/ExibirAnuncio.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/ScriptedAds.h"
#include "tests/support/TestWorld.h"

namespace {

namespace ads = engine::ads;
using R = ads::ShowResult;
constexpr float kDt = 1.0f / 60.0f;

// `net` points into the network that VideoAds owns, so it changes with each call of Fresh and a
// copy kept from before must not be used.
class VideoAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any scene is loaded, because the prompt initialises the network with this id
        // at its creation.
        ads::AdSettings::Set({"", "", "", "1234567"});
        Fresh();
    }
    // A new network for each case, so no handler of an earlier one is left waiting.
    void Fresh() {
        auto n = std::make_unique<ads::ScriptedVideoAds>();
        net = n.get();
        ads::VideoAds::Install(std::move(n));
    }
    // Looked up on each call, so it always finds the prompt of the scene loaded last.
    slammed::ExibirAnuncio& Prompt() { return *t.Get<slammed::ExibirAnuncio>("Prompt"); }
    bool Up(const char* name) { return t.Find(name)->activeSelf(); }
    test::TestWorld t;
    ads::ScriptedVideoAds* net = nullptr;
};

TEST_F(VideoAdsTest, FlagsAfterEachSequenceOfRequestsAndResults) {
    struct Case {
        const char* name;
        bool rewarded1AtStart;
        std::vector<std::string> steps;  // "R" rewarded request, "A" plain request, else a result
        // Finished, Ganho, Pulado, Falha, Rewarded, Rewarded1
        bool flags[6];
        std::vector<std::string> log;
    };
    // A finish sets Ganho only while Rewarded1 holds. In the second case "R" sets Rewarded and
    // Rewarded1, the skip clears Rewarded1, and the later finish sets Finished without Ganho. In
    // the fourth case no rewarded request came before, so the skip and the failure leave Rewarded1
    // as it was.
    const Case cases[] = {
        {"rewarded, finished",
         false,
         {"R", "2"},
         {1, 1, 0, 0, 1, 1},
         {"Ad Finished. Rewarding player..."}},
        {"rewarded, skipped, then a plain finish",
         false,
         {"R", "1", "A", "2"},
         {1, 0, 1, 0, 1, 0},
         {"Ad skipped. Son, I am dissapointed in you", "Ad Finished. Rewarding player..."}},
        {"rewarded, failed",
         false,
         {"R", "0"},
         {0, 0, 0, 1, 1, 0},
         {"I swear this has never happened to me before"}},
        {"skip and fail before any rewarded request",
         true,
         {"A", "1", "A", "0"},
         {0, 0, 1, 1, 0, 1},
         {"Ad skipped. Son, I am dissapointed in you",
          "I swear this has never happened to me before"}},
        {"a plain finish while eligible",
         true,
         {"A", "2"},
         {1, 1, 0, 0, 0, 1},
         {"Ad Finished. Rewarding player..."}},
        {"a finish, then a new request clears Finished",
         false,
         {"A", "2", "A"},
         {0, 0, 0, 0, 0, 0},
         {"Ad Finished. Rewarding player..."}},
        {"an unknown result", false, {"A", "7"}, {0, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Fresh();
        t.Load("ads_prompt");
        engine::Object* overlay = t.Find("Overlay");
        overlay->SetActive(false);  // only the prompt here
        auto& p = Prompt();
        p.Rewarded1 = c.rewarded1AtStart;
        // Readiness is kept for each placement, and the steps use both the default one and the
        // rewarded one, so both are made ready.
        net->SetReady(std::nullopt, true);
        net->SetReady("rewardedVideo", true);
        t.Log();
        for (const std::string& s : c.steps) {
            if (s == "R")
                p.ShowAdRewardedVideo();
            else if (s == "A")
                p.ShowAd("");
            else
                ASSERT_TRUE(net->Deliver(static_cast<R>(std::stoi(s)))) << c.name;
        }
        const bool got[6] = {p.Finished, p.Ganho, p.Pulado, p.Falha, p.Rewarded, p.Rewarded1};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.flags[i]) << c.name << " flag " << i;
        EXPECT_EQ(t.Log(), c.log) << c.name;
    }
}

TEST_F(VideoAdsTest, ShowOperationsAskForTheirPlacementAndWriteFlagsEvenWhenNotReady) {
    t.Load("ads_prompt");
    t.Find("Overlay")->SetActive(false);
    auto& p = Prompt();
    EXPECT_EQ(net->calls.front(), "Initialize 1234567 test=0") << "the setting, at creation";
    // Drops the initialisation, so the list compared below holds only what the show operations
    // asked.
    net->calls.clear();
    p.Finished = true;
    p.ShowAd("");
    EXPECT_FALSE(p.Finished);
    p.ShowAd("rewardedVideo");
    EXPECT_FALSE(p.Rewarded) << "a plain request of that placement is not a rewarded one";
    p.ShowAdRewardedVideo();
    EXPECT_TRUE(p.Rewarded);
    EXPECT_TRUE(p.Rewarded1);
    // Nothing was ready, so each of the three requests stops after its question and no video is
    // shown, though the flags were written.
    EXPECT_EQ(net->calls, (std::vector<std::string>{"IsReady", "IsReady rewardedVideo",
                                                    "IsReady rewardedVideo"}));
    net->SetReady("rewardedVideo", true);
    p.ShowAdRewardedVideo();
    EXPECT_EQ(net->calls.back(), "Show rewardedVideo handler");
}

TEST_F(VideoAdsTest, AResultAfterThePromptIsGoneIsDropped) {
    t.Load("ads_prompt");
    net->SetReady(std::nullopt, true);
    // In this frame the overlay asks for its video, which leaves a handler waiting in the network
    // when the scene changes.
    t.Frames(1);
    ASSERT_EQ(net->waiting(), 1);
    t.world().LoadScene("part_countdown");
    t.Frames(1);
    // The network still holds the handler and calls it, so the handler itself has to find out that
    // its prompt is gone.
    EXPECT_TRUE(net->Deliver(R::Finished));
    EXPECT_EQ(t.Log(), std::vector<std::string>{}) << "no line from a destroyed prompt";
}

// The overlay at 60 fps with the default 5 s wait: how and when it ends.
TEST_F(VideoAdsTest, OverlayEndsOnASkipOnAFinishOrAfterItsWait) {
    struct Case {
        const char* name;
        bool ready;
        int resultFrame;  // the frame the result arrives after; -1 none
        R result;
        int endFrame;  // the frame after which the overlay is hidden; frame 1 is at clock 0
        int pul;
        int shows;  // asked every frame; a video on screen is not ready again
    };
    // Frame n runs at clock (n - 1) / 60. A result given after frame 120 ends the overlay in frame
    // 121. The 5 s wait is reached in frame 301, which shows the content, and the overlay is
    // hidden in frame 302. After a failure the network is ready again, so a second video is shown.
    const Case cases[] = {
        {"skipped after 2 s", true, 120, R::Skipped, 121, 100, 1},
        {"finished after 3 s", true, 180, R::Finished, 181, 100, 1},
        {"failed: the wait ends it", true, 60, R::Failed, 302, 0, 2},
        {"never ready: the wait ends it", false, -1, R::Failed, 302, 0, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        t.Load("ads_prompt");
        // The cases share one world whose clock keeps running across loads, so it has to be put
        // back each time.
        t.world().time() = {};  // the clock from 0, for the progress figure
        net->SetReady(std::nullopt, c.ready);
        int frame = 0;
        int contentFrame = -1;
        // The cap lies above the latest expected end, 302, so an overlay that never hides fails
        // the check instead of hanging the test.
        while (Up("Overlay") && frame < 400) {
            t.Frames(1, kDt);
            ++frame;
            if (contentFrame < 0 && Up("Content")) contentFrame = frame;
            if (frame == c.resultFrame) {
                ASSERT_TRUE(net->Deliver(c.result)) << c.name;
            }
        }
        EXPECT_EQ(frame, c.endFrame) << c.name;
        const int shownAt = c.pul == 100 ? c.endFrame : 301;  // the wait shows it a frame early
        EXPECT_EQ(contentFrame, shownAt) << c.name;
        auto& o = *t.Get<slammed::CarregamentoFalso>("Overlay");
        EXPECT_EQ(o.Pul, c.pul) << c.name;
        EXPECT_FALSE(o.ShowAD) << c.name;
        const float clock = static_cast<float>(c.endFrame - 1) * kDt;
        // For the skip the clock is 2 s, so 2 / 5 gives 40, and Pul adds 100 to make 140. For the
        // waits the clock is just over 5 s, the share is capped at 1, and the result is 100.
        EXPECT_EQ(o.progresso, static_cast<int>(std::fmin(clock / 5.0f, 1.0f) * 100 + c.pul))
            << c.name << ": the progress of the hiding frame";
        EXPECT_EQ(net->shows(), c.shows) << c.name;
    }
}

TEST_F(VideoAdsTest, TwoOverlaysInARowTheSecondEndsOnItsFirstFrameAfterASkip) {
    t.Load("ads_two_overlays");
    net->SetReady(std::nullopt, true);
    // Half a second: enough for the first overlay to show its video, far too short for its wait to
    // end it.
    t.Frames(30);
    ASSERT_TRUE(net->Deliver(R::Skipped));
    t.Frames(1);
    EXPECT_FALSE(Up("First"));
    EXPECT_TRUE(Up("Second"));
    EXPECT_FALSE(Up("Content"));
    t.Frames(1);
    EXPECT_FALSE(Up("Second")) << "Pulado is never cleared";
    // The content belongs to the second overlay's end, so it appears one frame after the first
    // overlay has closed.
    EXPECT_TRUE(Up("Content"));
    EXPECT_EQ(net->shows(), 1) << "the second never asked for a video";
}

TEST_F(VideoAdsTest, OverlayWithoutAPromptNeverHidesButItsWaitStillRevealsTheContent) {
    t.Load("ads_prompt");
    t.Get<slammed::CarregamentoFalso>("Overlay")->Anuncios = nullptr;
    // Frame 301 is the first in which the 5 s wait is over.
    t.Frames(301);
    EXPECT_TRUE(Up("Content"));
    EXPECT_TRUE(Up("Overlay"));
}

TEST_F(VideoAdsTest, AnuncioConfigShowsExactlyOneVideoHoweverLateTheNetworkIsReady) {
    for (int late : {0, 1, 600}) {
        Fresh();
        t.Load("ads_config");
        // Drops the calls made during the load, so the first entry is the initialisation from the
        // first frame. Its id differs from the one in the settings.
        net->calls.clear();
        t.Frames(1);
        EXPECT_EQ(net->calls.front(), "Initialize 7654321 test=0") << "initialised again";
        t.Frames(late);
        EXPECT_EQ(net->shows(), 0);
        net->SetReady(std::nullopt, true);
        // The network stays ready for all five frames, so a second show would be possible. That
        // the last call is still "Show" means that even the asking has stopped.
        t.Frames(5);
        EXPECT_EQ(net->shows(), 1) << late;
        EXPECT_EQ(net->calls.back(), "Show") << "no options, so no result";
        EXPECT_EQ(net->waiting(), 0);
    }
}

}  // namespace
