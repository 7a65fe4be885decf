#pragma once
// The two ad networks as the game uses them, each behind one narrow interface. The game
// reaches whichever implementation is installed: the demo networks in the desktop game,
// scripted ones in tests. Nothing of a real ad SDK is linked.
//
//   DisplayAds: interstitials per ad-unit id and one process-wide rewarded video.
//   VideoAds:   videos by placement, each show reporting how it ended.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::ads {

// A request with default options: no targeting, no test devices, no keywords.
struct AdRequest {};

struct Reward {
    std::string type;
    double amount = 0;
};

class Interstitial {
public:
    virtual ~Interstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class RewardedVideo {
public:
    using RewardHandler = std::function<void(RewardedVideo& sender, const Reward& reward)>;
    virtual ~RewardedVideo() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Handlers stay for the life of the object; there is no removal.
    virtual void OnRewarded(RewardHandler handler) = 0;
};

class DisplayAds {
public:
    virtual ~DisplayAds() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
    // The network's single rewarded-video object; it lives as long as the network.
    virtual RewardedVideo& Rewarded() = 0;

    // The installed network; a scripted one that never fills until something is installed.
    static DisplayAds& Current();
    static void Install(std::unique_ptr<DisplayAds> network);
};

// Kept as the network's numbers: a handler may be given a value outside these three.
enum class ShowResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class VideoAds {
public:
    virtual ~VideoAds() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // No placement: the network's default one.
    virtual bool IsReady(const std::optional<std::string>& placement = std::nullopt) const = 0;
    // The handler in `options` is called once, later, with how the video ended.
    virtual void Show(const std::optional<std::string>& placement, ShowOptions options) = 0;
    // The default placement, no result.
    virtual void Show() = 0;

    static VideoAds& Current();
    static void Install(std::unique_ptr<VideoAds> network);
};

}  // namespace engine::ads
