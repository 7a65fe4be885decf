#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Music.h"
#include "engine/audio/Spectrum.h"

namespace engine {
namespace {

bool g_open = false;
int g_rate = 0;
int g_generation = 0;
int g_testRate = 0;

// About 21 ms at 48 kHz: short enough that a one-shot is heard at once, long enough not to
// starve on a busy frame.
constexpr int kBufferFrames = 1024;

std::string OneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// The spectrum capture reads float frames, so the format may not change; the rate may.
bool TryOpen(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        *why = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 |
             MIX_INIT_FLAC);  // a missing decoder shows when a file fails
    if (Mix_OpenAudioDevice(AudioDevice::kPreferredRate, AUDIO_F32SYS, 2, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) < 0) {
        *why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

namespace {
bool g_onFirstUse = false, g_firstUseHeadless = true;
}  // namespace

bool AudioDevice::Open(bool headless, std::string* warning) {
    if (warning) warning->clear();
    if (g_open) return true;
    std::string why;
    bool ok = !headless && TryOpen(&why);
    if (!ok) {
        // The hint at override priority beats an SDL_AUDIODRIVER that names a bad driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyWhy;
        if (!TryOpen(&dummyWhy)) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (warning) *warning = OneLine("sound: no audio output at all (" + dummyWhy + ")");
            return false;
        }
        if (!headless && warning)
            *warning =
                OneLine("sound: the sound device did not open (" + why + "); the game runs silent");
    }
    Mix_AllocateChannels(kMixChannels);
    Mix_QuerySpec(&g_rate, nullptr, nullptr);
    g_open = true;
    ++g_generation;
    Spectrum::Attach();
    Music::SetVolume(Music::volume());
    return true;
}

void AudioDevice::Close() {
    g_onFirstUse = false;
    if (!g_open) return;
    Mix_HaltChannel(-1);
    Music::Stop();
    Spectrum::Detach();
    AudioLibrary::UnloadAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    g_open = false;
    g_rate = 0;
}

bool AudioDevice::IsOpen() {
    return g_open;
}

void AudioDevice::OpenOnFirstUse(bool headless) {
    g_onFirstUse = true;
    g_firstUseHeadless = headless;
}

bool AudioDevice::Ready() {
    if (g_open) return true;
    if (!g_onFirstUse) return false;
    g_onFirstUse = false;
    std::string warning;
    const bool ok = Open(g_firstUseHeadless, &warning);
    if (!warning.empty()) std::fprintf(stderr, "slammed: %s\n", warning.c_str());
    return ok;
}

int AudioDevice::OutputRate() {
    return g_testRate > 0 ? g_testRate : g_rate;
}

void AudioDevice::SetRateForTests(int rate) {
    g_testRate = rate;
}

int AudioDevice::Generation() {
    return g_generation;
}

}  // namespace engine
