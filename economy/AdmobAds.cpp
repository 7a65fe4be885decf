/*
 * Requests ads ahead of time, shows them on demand and then asks for the next. Awake sends both
 * first requests, and Start initialises the network and hooks up the reward callback. The
 * interstitial is a shared object replaced on each request, while the rewarded video is borrowed
 * from the network through a raw pointer. Other code reaches the component through Instance, which
 * caches what it finds in a static reference.
 */
#include "economy/AdmobAds.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace slammed {

engine::Ref<AdmobAds> AdmobAds::instance;

// The active check applies only to the scan: once cached, a component is returned even if its
// object has since been deactivated. A failed search is not remembered, so the next call scans
// again.
AdmobAds* AdmobAds::Instance() {
    if (AdmobAds* cached = instance.get()) return cached;
    if (!engine::World::exists()) return nullptr;
    for (auto& o : engine::World::current().objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (auto* a = o->GetComponent<AdmobAds>()) {
            instance = a;
            return a;
        }
    }
    return nullptr;
}

// The two requests go out before the network is initialised with the app id, in Start.
void AdmobAds::Awake() {
    engine::Application::setTargetFrameRate(60);
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void AdmobAds::Start() {
    auto& network = engine::ads::DisplayAds::Current();
    network.Initialize(appId);
    mRewardedAd = &network.Rewarded();
    // The registration outlives this component; a destroyed one is simply not called.
    mRewardedAd->OnRewarded(
        [self = engine::Ref<AdmobAds>(this)](engine::ads::RewardedVideo& sender,
                                             const engine::ads::Reward& reward) {
            if (AdmobAds* a = self.get()) a->HandleRewardBasedVideoRewarded(sender, reward);
        });
}

void AdmobAds::RequestInterstitial() {
    // Drops this component's share of the previous interstitial, so anything still needed from it
    // must be done first.
    mInterestitialAd = engine::ads::DisplayAds::Current().CreateInterstitial(InterestitialID);
    mInterestitialAd->LoadAd(engine::ads::AdRequest{});
}

void AdmobAds::ShowInterestitial() {
    engine::Log("Mostrou INTERSTITICIAL");
    // With nothing loaded yet, the call leaves the pending request alone instead of replacing it.
    if (!mInterestitialAd || !mInterestitialAd->IsLoaded()) return;
    mInterestitialAd->Show();
    RequestInterstitial();
}

// Fetches the pointer itself because Awake calls this before Start has set it.
void AdmobAds::RequestRewardBasedVideo() {
    mRewardedAd = &engine::ads::DisplayAds::Current().Rewarded();
    mRewardedAd->LoadAd(engine::ads::AdRequest{}, rewardedID);
}

// Unlike the interstitial, a new request goes out even when nothing was shown, so calling this
// before a video is loaded asks again.
void AdmobAds::ShowVideoRewarded() {
    if (mRewardedAd && mRewardedAd->IsLoaded()) mRewardedAd->Show();
    RequestRewardBasedVideo();
}

void AdmobAds::HandleRewardBasedVideoRewarded(engine::ads::RewardedVideo&,
                                              const engine::ads::Reward&) {}

void AdmobAds::RegisterStatics() {
    // The callback clears the cached reference, so the next Instance call searches the current
    // world.
    engine::StaticState::Register("AdmobAds", {}, [] { instance = nullptr; });
}

void AdmobAds::Describe(engine::TypeBuilder<AdmobAds>& t) {
    t.field("bannerID", &AdmobAds::bannerID)
        .field("InterestitialID", &AdmobAds::InterestitialID)
        .field("rewardedID", &AdmobAds::rewardedID)
        .field("patrocinioID", &AdmobAds::patrocinioID)
        .field("deviceID", &AdmobAds::deviceID)
        .field("appId", &AdmobAds::appId)
        .op("RequestInterstitial", &AdmobAds::RequestInterstitial)
        .op("ShowInterestitial", &AdmobAds::ShowInterestitial)
        .op("RequestRewardBasedVideo", &AdmobAds::RequestRewardBasedVideo)
        .op("ShowVideoRewarded", &AdmobAds::ShowVideoRewarded);
}

}  // namespace slammed
