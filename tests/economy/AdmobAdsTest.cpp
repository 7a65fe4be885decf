// The first ad network's manager over the scripted network: what it requests when, one show
// per loaded interstitial, the rewarded video requested again on every show, and Instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "economy/AdmobAds.h"
#include "engine/ads/AdSettings.h"
#include "engine/ads/ScriptedAds.h"
#include "engine/platform/Platform.h"
#include "state/DataGame.h"
#include "tests/support/TestWorld.h"

namespace {

namespace ads = engine::ads;

// SetUp puts these ids into the settings, and the tests compare what the manager requests with the
// same fields, so no literal is written twice.
const ads::AdIds kIds{"sample-ads-1111111111111111~2222222222",
                      "sample-ads-1111111111111111/3333333333", "", "4444444"};

// The fixture keeps only a plain pointer to the network, because Install takes ownership. The
// pointer is good until another network is installed.
class AdmobAdsTest : public ::testing::Test {
protected:
    // Settings and network must be in place before a test loads a scene, since the manager sends
    // its first requests while it is being created. The pointer is taken before the move, which
    // leaves n empty.
    void SetUp() override {
        ads::AdSettings::Set(kIds);
        auto n = std::make_unique<ads::ScriptedDisplayAds>();
        net = n.get();
        ads::DisplayAds::Install(std::move(n));
    }
    // Counts whole lines that equal `line` exactly, among those logged since the last t.Log().
    int Shown(const std::string& line) {
        const auto log = t.Log();
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }
    test::TestWorld t;
    ads::ScriptedDisplayAds* net = nullptr;
};

TEST_F(AdmobAdsTest, CreationSetsSixtyFpsAndRequestsBeforeInitialising) {
    // A value other than 60 is set first, so the 60 read after the load can only come from the
    // manager's creation.
    engine::Application::setTargetFrameRate(30);
    t.Load("ads_admob");
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    ASSERT_EQ(net->interstitials.size(), 1u);
    EXPECT_EQ(net->interstitials[0]->unitId, kIds.interstitialId);
    EXPECT_EQ(net->interstitials[0]->loads, 1);
    EXPECT_EQ(net->rewarded.loadUnits, std::vector<std::string>{""}) << "the empty rewarded id";
    EXPECT_TRUE(net->initialized.empty()) << "the requests come before the initialisation";
    t.Frames(1);
    EXPECT_EQ(net->initialized, std::vector<std::string>{kIds.appId});
    EXPECT_EQ(net->rewarded.handlers.size(), 1u);
    auto& a = *t.Get<slammed::AdmobAds>("Ads");
    EXPECT_EQ(a.appId, kIds.appId);
    EXPECT_EQ(a.mRewardedAd, &net->rewarded);
}

TEST_F(AdmobAdsTest, ShowInterestitialShowsOneLoadedAdOnceAndAlwaysLogs) {
    t.Load("ads_admob");
    t.Frames(1);
    auto& a = *t.Get<slammed::AdmobAds>("Ads");
    t.Log();
    a.ShowInterestitial();  // nothing loaded: a line, no show, no new request
    EXPECT_EQ(net->interstitials.size(), 1u);
    EXPECT_EQ(net->interstitials[0]->shows, 0);

    // The waiting request is now loaded. The first call shows it and requests a second ad; the
    // second call finds that one not loaded and only logs. With the earlier call that makes three
    // lines but one show.
    net->FillInterstitials();
    a.ShowInterestitial();
    a.ShowInterestitial();
    EXPECT_EQ(Shown("Mostrou INTERSTITICIAL"), 3);
    EXPECT_EQ(net->interstitials[0]->shows, 1);
    ASSERT_EQ(net->interstitials.size(), 2u) << "one fresh request after the show, none after";
    EXPECT_EQ(net->interstitials[1]->loads, 1);
    EXPECT_EQ(net->interstitials[1]->shows, 0);
    EXPECT_EQ(a.mInterestitialAd, net->interstitials[1]);
}

TEST_F(AdmobAdsTest, ShowVideoRewardedRequestsAgainWhetherOrNotItShowed) {
    t.Load("ads_admob");
    t.Frames(1);
    auto& a = *t.Get<slammed::AdmobAds>("Ads");
    a.ShowVideoRewarded();
    EXPECT_EQ(net->rewarded.shows, 0);
    // One request was made at creation and one by this call, though nothing was loaded to show.
    EXPECT_EQ(net->rewarded.loadUnits.size(), 2u);
    net->rewarded.loaded = true;
    a.ShowVideoRewarded();
    EXPECT_EQ(net->rewarded.shows, 1);
    EXPECT_EQ(net->rewarded.loadUnits.size(), 3u);
}

TEST_F(AdmobAdsTest, AWatchedRewardedVideoPaysNothingEvenAfterItsManagerIsGone) {
    t.Load("ads_admob");
    t.Frames(1);
    slammed::DataGame::Result = 250;
    net->rewarded.Reward({"coins", 10});
    EXPECT_EQ(slammed::DataGame::Result, 250);
    // Destruction takes effect by the end of the next frame, so the second reward arrives when the
    // manager is already gone.
    engine::Destroy(*t.Find("Ads"));
    t.Frames(1);
    net->rewarded.Reward({"coins", 10});  // the handler stays registered; nobody is called
    EXPECT_EQ(slammed::DataGame::Result, 250);
}

TEST_F(AdmobAdsTest, InstanceCachesTheFirstActiveOneUntilItIsDestroyed) {
    t.Load("part_countdown");
    // A search that finds nothing must not be remembered: the manager loaded next has to be found.
    EXPECT_EQ(slammed::AdmobAds::Instance(), nullptr);
    t.world().LoadScene("ads_admob");
    t.Frames(1);
    auto* first = t.Get<slammed::AdmobAds>("Ads");
    EXPECT_EQ(slammed::AdmobAds::Instance(), first);
    auto& other = t.world().CreateObject("Other").AddComponent<slammed::AdmobAds>();
    t.Frames(1);
    EXPECT_EQ(slammed::AdmobAds::Instance(), first) << "cached, though another exists";
    engine::Destroy(first->object());
    t.Frames(1);
    // The cache must notice that its object is gone and search again, or it would hand out a dead
    // pointer.
    EXPECT_EQ(slammed::AdmobAds::Instance(), &other);
    engine::Destroy(other.object());
    t.Frames(1);
    EXPECT_EQ(slammed::AdmobAds::Instance(), nullptr);
}

}  // namespace
