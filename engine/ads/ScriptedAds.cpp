/*
 * Keeps plain state that a test sets and reads back. A display ad's Show uses up its loaded flag
 * and counts only if that was set, while a video Show always counts and queues its callback, if it
 * has one. A queued callback holds IsReady at false until Deliver takes it, and results go out in
 * show order.
 */
#include "engine/ads/ScriptedAds.h"

namespace engine::ads {

void ScriptedInterstitial::Show() {
    if (!loaded) return;
    loaded = false;
    ++shows;
}

void ScriptedRewarded::Show() {
    if (!loaded) return;
    loaded = false;
    ++shows;
}

void ScriptedRewarded::Reward(const engine::ads::Reward& reward) {
    for (auto& h : handlers) h(*this, reward);
}

std::shared_ptr<Interstitial> ScriptedDisplayAds::CreateInterstitial(const std::string& adUnitId) {
    interstitials.push_back(std::make_shared<ScriptedInterstitial>(adUnitId));
    return interstitials.back();
}

void ScriptedDisplayAds::FillInterstitials() {
    for (auto& i : interstitials) i->loaded = true;
}

namespace {
std::string Name(const std::optional<std::string>& placement) {
    // The leading space lets callers append this directly: "video" gives "IsReady video", while
    // nullopt gives plain "IsReady".
    return placement ? " " + *placement : "";
}
}  // namespace

void ScriptedVideoAds::Initialize(const std::string& gameId, bool testMode) {
    Record("Initialize " + gameId + " test=" + (testMode ? "1" : "0"));
}

bool ScriptedVideoAds::IsReady(const std::optional<std::string>& placement) const {
    const_cast<ScriptedVideoAds*>(this)->Record("IsReady" + Name(placement));
    if (!handlers_.empty()) return false;
    const auto it = ready_.find(placement);
    return it != ready_.end() && it->second;
}

void ScriptedVideoAds::Show(const std::optional<std::string>& placement, ShowOptions options) {
    Record("Show" + Name(placement) + (options.resultCallback ? " handler" : ""));
    ++shows_;
    if (options.resultCallback) handlers_.push_back(std::move(options.resultCallback));
}

void ScriptedVideoAds::Show() {
    Record("Show");
    ++shows_;
}

void ScriptedVideoAds::SetReady(const std::optional<std::string>& placement, bool ready) {
    ready_[placement] = ready;
}

bool ScriptedVideoAds::Deliver(ShowResult result) {
    if (handlers_.empty()) return false;
    // The handler leaves the queue before it runs, so it can itself call Show, which may grow the
    // vector, and IsReady no longer counts its video as waiting.
    auto h = std::move(handlers_.front());
    handlers_.erase(handlers_.begin());
    h(result);
    return true;
}

}  // namespace engine::ads
