#pragma once
// Keyboard keys by name ("q", "e", "space", "escape", ...): pressed this frame, and held.
// The platform feeds real key events; the script harness feeds pressed and held keys.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class InputState {
public:
    // Platform side: a key went down or up since the last frame.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Harness side: hold the key for `frames` frames, pressed in the first of them.
    void HoldFor(const std::string& key, int frames);
    // Called at the start of each frame: turns this frame's events into key state.
    void BeginFrame();

    bool down(std::string_view key) const;
    bool held(std::string_view key) const;

private:
    std::set<std::string, std::less<>> held_, down_, pendingDown_, pendingUp_;
    std::map<std::string, int> scripted_;  // key -> frames still held
};

class Input {
public:
    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
};

}  // namespace engine
