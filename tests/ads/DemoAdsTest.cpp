// The demo networks of the desktop game: fill after the delay (never offline), the overlay's
// skip and finish results, the card shown once and closed, clicks blocked beneath, and an ad
// that stays up, on top, across a scene change.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/DemoAds.h"
#include "engine/net/Network.h"
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

namespace ads = engine::ads;
using R = ads::ShowResult;
constexpr float kDt = 1.0f / 60.0f;

// Members are destroyed in reverse order, so both ad networks go before the world they were used
// with. The recorded results are declared last and are gone first.
class DemoAdsTest : public ::testing::Test {
protected:
    // The video network starts its first request here, so its fill delay counts from set-up. The
    // display ads load only when a test asks.
    void SetUp() override {
        t.Load("ads_demo");
        video.Initialize("0000000", false);
    }
    // Offline is a process-wide switch. Resetting it here rather than in the test body covers a
    // test that stops early.
    void TearDown() override { engine::Network::SetOffline(false); }
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 0.15 s is about 9 frames, and 9.5 truncates to 9.
    void Seconds(double s) { t.Frames(static_cast<int>(s * 60 + 0.5), kDt); }
    bool Active(const char* name) {
        engine::Object* o = t.world().FindObject(name);
        return o && o->activeInHierarchy();
    }
    // Calls the button directly, without a queue or a hit test. Its effects can be read on the
    // next line, and it would work even on a covered button.
    void Click(const char* name) {
        t.world().FindObject(name)->GetComponent<engine::Button>()->Click();
    }
    // A video shown with a handler that records its results.
    void ShowVideo() {
        ads::ShowOptions o;
        // The callback records through the fixture, which outlives the video network that may
        // still hold it.
        o.resultCallback = [this](R r) { results.push_back(r); };
        video.Show(std::nullopt, std::move(o));
    }
    test::TestWorld t;
    ads::DemoVideoAds video;
    ads::DemoDisplayAds display;
    std::vector<R> results;
};

TEST_F(DemoAdsTest, RequestsFillAfterTheDelayAndNeverOffline) {
    auto inter = display.CreateInterstitial("unit");
    inter->LoadAd({});
    display.Rewarded().LoadAd({}, "");
    // Stops 0.1 s short of the delay, so the pair of checks brackets the moment of filling instead
    // of only showing that it happens eventually.
    Seconds(ads::kFillSeconds - 0.1);
    EXPECT_FALSE(video.IsReady(std::nullopt));
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(display.Rewarded().IsLoaded());
    Seconds(0.1);
    EXPECT_TRUE(video.IsReady(std::nullopt));
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_TRUE(display.Rewarded().IsLoaded());

    // Everything was loaded a moment ago, so this shows that going offline also withdraws ads
    // already filled.
    engine::Network::SetOffline(true);
    EXPECT_FALSE(video.IsReady(std::nullopt));
    EXPECT_FALSE(inter->IsLoaded());
    ShowVideo();
    // The failure arrives during the call itself, as no frame has run since.
    EXPECT_EQ(results, std::vector<R>{R::Failed}) << "a show of nothing loaded fails";
    EXPECT_FALSE(ads::AdOverlay::Showing());
}

TEST_F(DemoAdsTest, AVideoEndsSkippedFromTheSkipButtonOrFinishedAtItsEnd) {
    Seconds(ads::kFillSeconds);
    ShowVideo();
    ASSERT_TRUE(ads::AdOverlay::Showing());
    EXPECT_FALSE(video.IsReady(std::nullopt)) << "the video on screen is not ready again";
    Seconds(1);
    EXPECT_FALSE(Active("AdSkip")) << "no skip in the first seconds";
    EXPECT_TRUE(Active("AdCountdown"));
    // One second has already passed, so this brings the total to 0.05 s beyond the skip delay, a
    // margin of three frames.
    Seconds(ads::AdOverlay::kSkipAfter - 1 + 0.05);
    ASSERT_TRUE(Active("AdSkip"));
    Click("AdSkip");
    // The result comes with the click, but the overlay object is removed only at the end of a
    // frame, hence the frame before the next checks.
    EXPECT_EQ(results, std::vector<R>{R::Skipped});
    t.Frames(1);
    EXPECT_FALSE(ads::AdOverlay::Showing());
    EXPECT_EQ(t.world().FindAnyObject("AdOverlay"), nullptr) << "gone at the end of the frame";

    results.clear();
    // The wait for the next video is checked just short of its end and then just after it, as with
    // the first fill.
    Seconds(ads::kRefillSeconds - 0.1);
    EXPECT_FALSE(video.IsReady(std::nullopt)) << "videos are paced";
    Seconds(0.1);
    ShowVideo();
    Seconds(ads::AdOverlay::kVideoSeconds - 0.1);
    EXPECT_TRUE(results.empty());
    // Together with the wait before it, this ends 0.05 s after the video's length.
    Seconds(0.15);
    EXPECT_EQ(results, std::vector<R>{R::Finished});
    EXPECT_FALSE(ads::AdOverlay::Showing());
}

TEST_F(DemoAdsTest, AnInterstitialIsOneCardShownOnceUntilClosed) {
    auto inter = display.CreateInterstitial("unit");
    inter->LoadAd({});
    Seconds(ads::kFillSeconds);
    inter->Show();
    ASSERT_TRUE(ads::AdOverlay::Showing());
    EXPECT_FALSE(inter->IsLoaded());
    // Long enough to rule out a card that closes itself on a timer like the video's.
    Seconds(30);
    EXPECT_TRUE(Active("AdClose")) << "a card waits for the player";
    Click("AdClose");
    t.Frames(1);
    EXPECT_FALSE(ads::AdOverlay::Showing());
    // Even a new load and the full delay do not revive this object, so another card needs another
    // CreateInterstitial.
    inter->LoadAd({});
    Seconds(ads::kFillSeconds);
    inter->Show();
    EXPECT_FALSE(ads::AdOverlay::Showing()) << "a shown interstitial never shows again";
}

TEST_F(DemoAdsTest, TheRewardedVideoRewardsOnlyAWatchedEnd) {
    std::vector<std::string> rewards;
    display.Rewarded().OnRewarded([&](ads::RewardedVideo&, const ads::Reward& r) {
        // The amount is cut to a whole number so that the text is "10" without decimals.
        rewards.push_back(r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    display.Rewarded().LoadAd({}, "");
    Seconds(ads::kFillSeconds);
    display.Rewarded().Show();
    EXPECT_FALSE(display.Rewarded().IsLoaded()) << "used up by its show";
    // Requested while the first video is still on screen. The time until the skip is also enough
    // for this request to fill, which the later check relies on.
    display.Rewarded().LoadAd({}, "");  // the next one, asked for at once as the manager does
    Seconds(ads::AdOverlay::kSkipAfter + 0.1);
    Click("AdSkip");
    t.Frames(1);
    // A skipped video closes without a reward; the single entry expected at the end comes from the
    // second, fully watched one.
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(display.Rewarded().IsLoaded()) << "loaded while the first one played";
    display.Rewarded().Show();
    Seconds(ads::AdOverlay::kVideoSeconds + 0.1);
    EXPECT_EQ(rewards, std::vector<std::string>{"coins 10"});
}

TEST_F(DemoAdsTest, TheOverlayTakesEveryClickMeantForTheSceneBeneath) {
    int clicks = 0;
    t.world().FindObject("Beneath")->GetComponent<engine::Button>()->AddListener([&] { ++clicks; });
    engine::UiSystem ui;
    // A real pointer press and release at the centre of a 1280 by 720 layout, so the topmost
    // element decides who gets it. The layout is redone for each tap because the card comes and
    // goes.
    auto tap = [&] {
        ui.Layout(t.world(), 1280, 720);
        ui.Pointer({{engine::PointerEvent::Kind::Down, 640, 360, 0},
                    {engine::PointerEvent::Kind::Up, 640, 360, 0}});
    };
    // Shows first that the tap does reach the button, otherwise an unchanged count under the card
    // would prove nothing.
    tap();
    EXPECT_EQ(clicks, 1);
    auto inter = display.CreateInterstitial("unit");
    inter->LoadAd({});
    Seconds(ads::kFillSeconds);
    inter->Show();
    t.Frames(1);
    tap();
    EXPECT_EQ(clicks, 1) << "the card is on top";
    Click("AdClose");
    t.Frames(1);
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DemoAdsTest, AnAdOnScreenOutlivesASceneChangeAndStaysOnTop) {
    Seconds(ads::kFillSeconds);
    ShowVideo();
    Seconds(1);
    t.world().LoadScene("ui_panel");
    t.Frames(2);
    engine::Object* overlay = t.world().FindObject("AdOverlay");
    // Without an overlay the loop below would never set its flag, and the order check would pass
    // with nothing to compare.
    ASSERT_NE(overlay, nullptr);
    // Drawn after every canvas of the new scene.
    bool sceneCanvasAfter = false, seen = false;
    // The list order stands for the drawing order, so a live canvas found after the overlay would
    // cover it. Destroyed objects can still be in the list and are passed over.
    for (auto& o : t.world().objects()) {
        if (o.get() == overlay)
            seen = true;
        else if (seen && !o->destroyed() && o->GetComponent<engine::Canvas>())
            sceneCanvasAfter = true;
    }
    EXPECT_FALSE(sceneCanvasAfter);
    EXPECT_FALSE(Active("AdSkip"));
    // With the second before the scene change this runs past the video's full length, so a result
    // lost or delivered twice would show.
    Seconds(ads::AdOverlay::kVideoSeconds);
    EXPECT_EQ(results, std::vector<R>{R::Finished}) << "one video, one result, as it was timed";
}

}  // namespace
