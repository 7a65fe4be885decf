#pragma once
// Keyboard keys by name ("q", "e", "space", "escape", ...): pressed this frame, and held.
// The platform feeds real key events; the script harness feeds pressed and held keys; on-screen
// controls (KeyButton) press and hold keys by the same names, for players without a keyboard.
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
    // On-screen side. A press counts in the frame it is made (a click arrives in the input
    // step, before any Update reads keys) and is over by the next frame. Holds are counted per
    // key, so two controls on one key release it only when both let go; like a key event,
    // a hold or release shows from the next frame, whatever order components run in.
    void PressOnScreen(const std::string& key);
    void HoldOnScreen(const std::string& key);
    void ReleaseOnScreen(const std::string& key);
    // Called at the start of each frame: turns this frame's events into key state.
    void BeginFrame();

    bool down(std::string_view key) const;
    bool held(std::string_view key) const;

private:
    std::set<std::string, std::less<>> held_, down_, pendingDown_, pendingUp_;
    std::map<std::string, int> scripted_;  // key -> frames still held
    std::set<std::string, std::less<>> screenDown_, screenPressed_;
    std::map<std::string, int, std::less<>> screenHolds_, pendingHolds_;  // key -> holders
};

class Input {
public:
    static bool GetKeyDown(std::string_view key);
    static bool GetKey(std::string_view key);
};

}  // namespace engine
