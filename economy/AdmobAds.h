#pragma once
// Drives the first ad network: keeps one interstitial and the network's rewarded video
// loading, and shows them from buttons. Creating one sets the target frame rate to 60.
// It pays nothing for a watched video.
#include <memory>
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/ads/Ads.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class AdmobAds : public engine::Component {
public:
    // The ids are the game's settings, taken when the component is created.
    std::string bannerID;
    std::string InterestitialID = engine::ads::AdSettings::Current().interstitialId;
    std::string rewardedID = engine::ads::AdSettings::Current().rewardedId;
    std::string patrocinioID;
    std::string deviceID;
    std::string appId = engine::ads::AdSettings::Current().appId;
    static engine::Ref<AdmobAds> instance;
    std::shared_ptr<engine::ads::Interstitial> mInterestitialAd;
    engine::ads::RewardedVideo* mRewardedAd = nullptr;

    // The cached one while it lives, else the first active one in the loaded scenes.
    static AdmobAds* Instance();

    void Awake() override;
    void Start() override;

    void RequestInterstitial();
    void ShowInterestitial();
    void RequestRewardBasedVideo();
    void ShowVideoRewarded();
    void HandleRewardBasedVideoRewarded(engine::ads::RewardedVideo& sender,
                                        const engine::ads::Reward& reward);

    static void Describe(engine::TypeBuilder<AdmobAds>& t);
    static void RegisterStatics();
};

}  // namespace slammed
