/*
 * Collects key events and turns them into per-frame state. Key events and on-screen holds wait
 * until BeginFrame applies them, so their state stays steady during a frame; PressOnScreen takes
 * effect at once and lasts until the next BeginFrame.
 */
#include "engine/core/Input.h"

#include "engine/core/World.h"

namespace engine {

void InputState::KeyDown(const std::string& key) {
    pendingDown_.insert(key);
}
void InputState::KeyUp(const std::string& key) {
    pendingUp_.insert(key);
}
void InputState::HoldFor(const std::string& key, int frames) {
    if (frames > 0) scripted_[key] = frames;
    pendingDown_.insert(key);
}

void InputState::PressOnScreen(const std::string& key) {
    // Tested before the insert below, because held() also looks at screenPressed_.
    if (!held(key)) screenDown_.insert(key);
    screenPressed_.insert(key);
}
void InputState::HoldOnScreen(const std::string& key) {
    // Counted, so two controls holding one key need two releases.
    ++pendingHolds_[key];
}
void InputState::ReleaseOnScreen(const std::string& key) {
    --pendingHolds_[key];
}

void InputState::BeginFrame() {
    const auto wasHeld = [this](const std::string& k) {
        return held_.count(k) || screenHolds_.count(k);
    };
    down_.clear();
    screenDown_.clear();
    screenPressed_.clear();
    for (const auto& [k, n] : pendingHolds_) {
        // A hold and its release within one frame cancel out and report no press.
        const int now = screenHolds_[k] + n;
        const bool before = screenHolds_[k] > 0 || held_.count(k);
        // Never below zero: a release without its hold (a control disabled twice) is ignored.
        if (now > 0) {
            screenHolds_[k] = now;
            if (!before) down_.insert(k);
        } else {
            screenHolds_.erase(k);
        }
    }
    pendingHolds_.clear();
    // Presses go before releases, so a quick tap still reports down for one frame although the key
    // is no longer held.
    for (const auto& k : pendingDown_) {
        if (!wasHeld(k)) down_.insert(k);
        held_.insert(k);
    }
    pendingDown_.clear();
    // A release is dropped while a scripted hold runs.
    for (const auto& k : pendingUp_)
        if (!scripted_.count(k)) held_.erase(k);
    pendingUp_.clear();
    // Scripted holds count down here; when one ends the key is released next frame.
    for (auto it = scripted_.begin(); it != scripted_.end();) {
        held_.insert(it->first);
        // HoldFor with 3 counts 2, 1, 0 over three frames, all held; the fourth BeginFrame
        // releases the key.
        if (--it->second <= 0) {
            pendingUp_.insert(it->first);
            it = scripted_.erase(it);
        } else {
            ++it;
        }
    }
}

bool InputState::down(std::string_view key) const {
    return down_.find(key) != down_.end() || screenDown_.find(key) != screenDown_.end();
}
bool InputState::held(std::string_view key) const {
    return held_.find(key) != held_.end() || screenHolds_.find(key) != screenHolds_.end() ||
           screenPressed_.find(key) != screenPressed_.end();
}

bool Input::GetKeyDown(std::string_view key) {
    return World::current().input().down(key);
}
bool Input::GetKey(std::string_view key) {
    return World::current().input().held(key);
}

}  // namespace engine
