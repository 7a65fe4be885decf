/*
 * Holds one streamed music track in file-wide state and drives SDL_mixer with it. Both ways of
 * playing call Stop first, then PlayPath reads the file into memory, opens a stream over it,
 * decodes and starts it. A decode or start failure goes back through Stop, so no half-loaded track
 * stays behind. The volume outlives tracks and is applied again at each start.
 */
#include "engine/audio/Music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace engine {
namespace {

Mix_Music* g_music = nullptr;
// The track streams from these while it plays: freed only after the music is.
std::string g_bytes;
SDL_RWops* g_stream = nullptr;
float g_volume = 1;
bool g_paused = false;

// Maps 0..1 onto the mixer's 0..128, rounding to nearest: 0.5 gives 64.
int MixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

namespace {

// Needs Stop to have run: the globals are overwritten here without freeing what they held.
bool PlayPath(const std::string& name, const std::string& path, bool loop) {
    std::string error;
    std::optional<std::string> bytes = ReadAsset(path, &error);
    if (!bytes) {
        Log("audio: cannot read music " + (name == path ? path : name + " (" + path + ")") + ": " +
            error);
        return false;
    }
    g_bytes = std::move(*bytes);
    g_stream = SDL_RWFromConstMem(g_bytes.data(), static_cast<int>(g_bytes.size()));
    // Not handed over (freesrc 0): the stream is closed here whether or not it decodes.
    g_music = g_stream ? Mix_LoadMUS_RW(g_stream, 0) : nullptr;
    // Also taken when the stream could not be opened. The error is logged before Stop, whose SDL
    // calls could replace it.
    if (!g_music) {
        Log("audio: cannot decode music " + (name == path ? path : name + " (" + path + ")") +
            ": " + Mix_GetError());
        Music::Stop();
        return false;
    }
    Mix_VolumeMusic(MixVolume(g_volume));
    // SDL_mixer counts plays, not repeats: 1 is once, -1 forever.
    if (Mix_PlayMusic(g_music, loop ? -1 : 1) < 0) {
        Log("audio: cannot play music " + name + ": " + Mix_GetError());
        Music::Stop();
        return false;
    }
    return true;
}

}  // namespace

bool Music::Play(const std::string& name, bool loop) {
    Stop();
    if (!AudioDevice::Ready()) return false;
    const std::string path = AudioLibrary::PathOf(name);
    if (path.empty()) return false;
    return PlayPath(name, path, loop);
}

bool Music::PlayFile(const std::string& path, bool loop) {
    Stop();
    if (!AudioDevice::Ready()) return false;
    return PlayPath(path, path, loop);
}

// Can be called with nothing loaded, or with a stream whose music did not decode, since each
// handle is tested by itself.
void Music::Stop() {
    g_paused = false;
    if (g_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(g_music);
        g_music = nullptr;
    }
    if (g_stream) SDL_RWclose(g_stream);
    g_stream = nullptr;
    g_bytes.clear();
    // clear alone would keep the capacity, holding a whole file's memory while nothing plays.
    g_bytes.shrink_to_fit();
}

void Music::SetVolume(float volume) {
    g_volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN gives 0
    // Without a device the value is only stored; PlayPath applies it when a track next starts.
    if (AudioDevice::IsOpen()) Mix_VolumeMusic(MixVolume(g_volume));
}

float Music::volume() {
    return g_volume;
}

bool Music::IsPlaying() {
    // g_music stays set after a track ends by itself, so the mixer has to be asked too.
    return g_music && Mix_PlayingMusic();
}

}  // namespace engine

namespace engine {

void Music::Pause() {
    if (!g_music || g_paused) return;
    Mix_PauseMusic();
    g_paused = true;
}

void Music::Resume() {
    if (!g_music || !g_paused) return;
    Mix_ResumeMusic();
    g_paused = false;
}

bool Music::IsPaused() {
    return g_music && g_paused;
}

}  // namespace engine
