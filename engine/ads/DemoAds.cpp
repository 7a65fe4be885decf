#include "engine/ads/DemoAds.h"

#include "engine/ads/AdOverlay.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"

namespace engine::ads {

namespace {
double Now() {
    return World::exists() ? World::current().time().unscaledTime : 0;
}

// One request in flight: filled once its delay has passed on a reachable network.
struct Fill {
    bool requested = false;
    double at = 0;
    void Request() {
        requested = true;
        at = Now() + kFillSeconds;
    }
    bool Filled() const { return requested && Network::Reachable() && Now() + kClockEpsilon >= at; }
};

class DemoInterstitial : public Interstitial {
public:
    void LoadAd(const AdRequest&) override {
        if (!shown_) fill_.Request();
    }
    bool IsLoaded() const override { return !shown_ && fill_.Filled(); }
    // One interstitial is one ad: once shown it never shows again.
    void Show() override {
        if (!IsLoaded() || !AdOverlay::Open(AdOverlay::Kind::Card, {})) return;
        shown_ = true;
    }

private:
    Fill fill_;
    bool shown_ = false;
};

class DemoRewarded : public RewardedVideo {
public:
    // The game asks for the next video while one plays; it loads meanwhile.
    void LoadAd(const AdRequest&, const std::string&) override { fill_.Request(); }
    bool IsLoaded() const override { return !playing_ && fill_.Filled(); }
    void Show() override {
        if (!IsLoaded()) return;
        // The network may be replaced while the ad is up; then nobody is told.
        std::weak_ptr<int> alive = token_;
        const bool opened =
            AdOverlay::Open(AdOverlay::Kind::Video, [this, alive](AdOverlay::Outcome o) {
                if (alive.expired()) return;
                playing_ = false;
                if (o != AdOverlay::Outcome::Finished) return;
                const Reward reward{"coins", 10};
                for (auto& h : handlers_) h(*this, reward);
            });
        if (!opened) return;
        playing_ = true;
        fill_ = {};  // the loaded video is used up
    }
    void OnRewarded(RewardHandler handler) override { handlers_.push_back(std::move(handler)); }

private:
    Fill fill_;
    bool playing_ = false;
    std::vector<RewardHandler> handlers_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};
}  // namespace

DemoDisplayAds::DemoDisplayAds() : rewarded_(std::make_unique<DemoRewarded>()) {}
DemoDisplayAds::~DemoDisplayAds() = default;

// The demo fills requests made before initialisation too, as the game makes its first ones then.
void DemoDisplayAds::Initialize(const std::string&) {}

std::shared_ptr<Interstitial> DemoDisplayAds::CreateInterstitial(const std::string&) {
    return std::make_shared<DemoInterstitial>();
}

RewardedVideo& DemoDisplayAds::Rewarded() {
    return *rewarded_;
}

void DemoVideoAds::Initialize(const std::string&, bool) {
    if (initialized_) return;  // a second initialisation does not restart the first load
    initialized_ = true;
    readyAt_ = Now() + kFillSeconds;
}

bool DemoVideoAds::IsReady(const std::optional<std::string>&) const {
    return initialized_ && Network::Reachable() && !AdOverlay::Showing() &&
           Now() + kClockEpsilon >= readyAt_;
}

void DemoVideoAds::Show(const std::optional<std::string>& placement, ShowOptions options) {
    auto report = std::move(options.resultCallback);
    if (!IsReady(placement) ||
        !AdOverlay::Open(AdOverlay::Kind::Video,
                         [this, report, alive = std::weak_ptr<int>(token_)](AdOverlay::Outcome o) {
                             if (alive.expired()) return;
                             readyAt_ =
                                 Now() + kRefillSeconds;  // the next video loads after this one
                             if (report)
                                 report(o == AdOverlay::Outcome::Finished ? ShowResult::Finished
                                                                          : ShowResult::Skipped);
                         })) {
        // Asked to show what has not loaded: the network reports the show as failed.
        if (report) report(ShowResult::Failed);
        return;
    }
}

void DemoVideoAds::Show() {
    Show(std::nullopt, {});
}

}  // namespace engine::ads
