#pragma once
// Scripted networks for tests: nothing loads or is ready until the test says so, results
// arrive when the test delivers them, and every call is recorded as a line of text.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"

namespace engine::ads {

class ScriptedInterstitial : public Interstitial {
public:
    explicit ScriptedInterstitial(std::string unit) : unitId(std::move(unit)) {}
    void LoadAd(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override;

    std::string unitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;  // the test fills it; a show uses it up
};

class ScriptedRewarded : public RewardedVideo {
public:
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        loadUnits.push_back(adUnitId);
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override;
    void OnRewarded(RewardHandler handler) override { handlers.push_back(std::move(handler)); }
    // What the network does when the player has watched to the end.
    void Reward(const engine::ads::Reward& reward);

    std::vector<std::string> loadUnits;
    int shows = 0;
    bool loaded = false;
    std::vector<RewardHandler> handlers;
};

class ScriptedDisplayAds : public DisplayAds {
public:
    void Initialize(const std::string& appId) override { initialized.push_back(appId); }
    std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideo& Rewarded() override { return rewarded; }
    // Marks every interstitial created so far as loaded.
    void FillInterstitials();

    std::vector<std::string> initialized;
    std::vector<std::shared_ptr<ScriptedInterstitial>> interstitials;  // in creation order
    ScriptedRewarded rewarded;
};

class ScriptedVideoAds : public VideoAds {
public:
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::optional<std::string>& placement) const override;
    void Show(const std::optional<std::string>& placement, ShowOptions options) override;
    void Show() override;

    // Ready or not, per placement (nullopt: the default one). As on a real network nothing is
    // ready while a shown video waits for its result; otherwise a show leaves it as it was.
    void SetReady(const std::optional<std::string>& placement, bool ready);
    // Calls the oldest waiting result handler with `result`; false when none waits.
    bool Deliver(ShowResult result);
    int waiting() const { return static_cast<int>(handlers_.size()); }
    int shows() const { return shows_; }

    // "Initialize 1234567 test=0", "IsReady rewardedVideo", "IsReady", "Show rewardedVideo
    // handler", "Show", ...
    std::vector<std::string> calls;
    bool record = true;  // off for the stand-in used before any network is installed

private:
    void Record(std::string call) {
        if (record) calls.push_back(std::move(call));
    }
    std::map<std::optional<std::string>, bool> ready_;
    std::vector<std::function<void(ShowResult)>> handlers_;
    int shows_ = 0;
};

}  // namespace engine::ads
