#pragma once
// The music track: one at a time, streamed from the sound folders (AudioLibrary::SetDirs) by
// SDL_mixer rather than decoded whole like a clip. It mixes with the sources, so the spectrum
// hears it too. Main thread only.
#include <string>

namespace engine {

class Music {
public:
    // Plays NAME.wav, NAME.ogg or NAME.mp3 from its start, replacing the current track. False
    // (and the old track stopped) when there is no such file, it does not decode, or no device
    // is open.
    static bool Play(const std::string& name, bool loop);
    // The same for a file anywhere (a player's own music, up to 64 MiB).
    static bool PlayFile(const std::string& path, bool loop);
    // Stops and frees the current track.
    static void Stop();
    // 0 to 1, clamped; kept for later tracks and across device reopens.
    static void SetVolume(float volume);
    static float volume();
    // Whether a track is loaded and has not ended; a paused track still counts.
    static bool IsPlaying();
    // Pausing holds the track where it is; Play and Stop end the pause.
    static void Pause();
    static void Resume();
    static bool IsPaused();
};

}  // namespace engine
