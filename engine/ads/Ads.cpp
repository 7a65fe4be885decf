/*
 * Owns the two networks that Current hands out. An empty slot is filled with a scripted network on
 * the next access, so Current has an object to return even before any Install.
 */
#include "engine/ads/Ads.h"

#include "engine/ads/ScriptedAds.h"
#include "engine/core/StaticState.h"

namespace engine::ads {

namespace {
struct Installed {
    std::unique_ptr<DisplayAds> display;
    std::unique_ptr<VideoAds> video;
};
// Until something is installed (and after a process reset) the networks never fill.
Installed& Networks() {
    static Installed n;
    static const bool registered = [] {
        StaticState::Register("AdNetworks", {}, [] { Networks() = {}; });
        return true;
    }();
    (void)registered;
    // Checked on each call, since a reset or an Install of null can empty a slot again.
    if (!n.display) n.display = std::make_unique<ScriptedDisplayAds>();
    if (!n.video) {
        auto quiet = std::make_unique<ScriptedVideoAds>();
        quiet->record = false;
        n.video = std::move(quiet);
    }
    return n;
}
}  // namespace

DisplayAds& DisplayAds::Current() {
    return *Networks().display;
}
// Destroys the network it replaces, so a reference taken earlier from Current must not be used
// afterwards.
void DisplayAds::Install(std::unique_ptr<DisplayAds> network) {
    Networks().display = std::move(network);
}
VideoAds& VideoAds::Current() {
    return *Networks().video;
}
void VideoAds::Install(std::unique_ptr<VideoAds> network) {
    Networks().video = std::move(network);
}

}  // namespace engine::ads
