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

void InputState::BeginFrame() {
    down_.clear();
    for (const auto& k : pendingDown_) {
        if (!held_.count(k)) down_.insert(k);
        held_.insert(k);
    }
    pendingDown_.clear();
    for (const auto& k : pendingUp_)
        if (!scripted_.count(k)) held_.erase(k);
    pendingUp_.clear();
    // Scripted holds count down here; when one ends the key is released next frame.
    for (auto it = scripted_.begin(); it != scripted_.end();) {
        held_.insert(it->first);
        if (--it->second <= 0) {
            pendingUp_.insert(it->first);
            it = scripted_.erase(it);
        } else {
            ++it;
        }
    }
}

bool InputState::down(std::string_view key) const {
    return down_.find(key) != down_.end();
}
bool InputState::held(std::string_view key) const {
    return held_.find(key) != held_.end();
}

bool Input::GetKeyDown(std::string_view key) {
    return World::current().input().down(key);
}
bool Input::GetKey(std::string_view key) {
    return World::current().input().held(key);
}

}  // namespace engine
