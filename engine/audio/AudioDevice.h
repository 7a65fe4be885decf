#pragma once
// The sound output: SDL's audio subsystem with SDL_mixer on top, opened once at start-up and
// closed at shutdown. Everything that sounds (sources, music) mixes into it in float stereo.
//
// A machine without a sound device still runs the game: the output then goes to SDL's "dummy"
// driver, which mixes in real time and throws the result away, so sources, music and the
// spectrum behave as usual and only nothing is heard.
//
// All calls are for the main thread.
#include <string>

namespace engine {

class AudioDevice {
public:
    static constexpr int kPreferredRate = 48000;  // the device may give another rate
    static constexpr int kMixChannels = 64;       // voices that can sound at once

    // Opens the output. Headless, or when no device opens, it runs on the dummy driver; only in
    // the second case does *warning get a line saying so (it is cleared otherwise). Returns
    // false only when not even the dummy driver opens. Opening an open device does nothing.
    static bool Open(bool headless, std::string* warning = nullptr);
    // Stops every sound, frees the decoded clips and the music, and closes the mixer and SDL's
    // audio subsystem. Clips stay valid and decode again after the next Open.
    static void Close();
    static bool IsOpen();
    // A headless run opens the (dummy) output only when something first plays: starting and
    // closing a device costs tens of milliseconds that a run without sound need not pay.
    static void OpenOnFirstUse(bool headless);
    // Open now, or when asked to open on first use: opens it. What playing code calls.
    static bool Ready();
    // The mixer's rate in Hz, 0 when closed.
    static int OutputRate();
    // Test hook: OutputRate reports `rate` while it is above 0, whatever is open.
    static void SetRateForTests(int rate);
    // The number of Opens so far: a mixer channel taken under an earlier Open means nothing now.
    static int Generation();
};

}  // namespace engine
