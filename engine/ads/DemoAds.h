#pragma once
// The demo networks of the desktop game: a request fills after kFillSeconds of unscaled game
// time (never while the network is unreachable, e.g. --offline), and a shown ad is the game's
// own full-screen overlay (AdOverlay), which reports what the player did.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"

namespace engine::ads {

inline constexpr double kFillSeconds = 1.0;
// The next video is ready this long after one ends: networks pace their videos, so a scene
// whose loading overlay and start both ask for one shows the player one, not two in a row.
inline constexpr double kRefillSeconds = 30.0;

class DemoDisplayAds : public DisplayAds {
public:
    DemoDisplayAds();
    ~DemoDisplayAds() override;
    void Initialize(const std::string& appId) override;
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideo& Rewarded() override;

private:
    std::unique_ptr<RewardedVideo> rewarded_;
};

class DemoVideoAds : public VideoAds {
public:
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::optional<std::string>& placement) const override;
    void Show(const std::optional<std::string>& placement, ShowOptions options) override;
    void Show() override;

private:
    bool initialized_ = false;
    double readyAt_ = 0;                                     // the next video has loaded by then
    std::shared_ptr<int> token_ = std::make_shared<int>(0);  // outlived by a shown ad
};

}  // namespace engine::ads
