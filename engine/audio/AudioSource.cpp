/*
 * Plays clips on SDL_mixer channels, using one table shared by all sources to record who holds
 * which channel. Play and PlayOneShot claim a channel, set its volume and start the decoded clip.
 * Update then reapplies volumes and gives back the channels of finished one-shots. Voices carry
 * the device generation, so one left from an earlier Open is dropped without touching a channel
 * that may now belong to another source.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Errors.h"

namespace engine {
namespace {

// Which source holds each mixer channel under the current Open. A source keeps its own channel
// from its first Play until it is disabled, so that no other sound lands on it in between;
// one-shot channels are held while they sound.
std::vector<const AudioSource*>& Owners() {
    static int generation = -1;
    static std::vector<const AudioSource*> owners;
    if (generation != AudioDevice::Generation()) {
        generation = AudioDevice::Generation();
        // Passing -1 just reads the channel count; the assign drops claims made under an earlier
        // Open.
        owners.assign(static_cast<std::size_t>(std::max(Mix_AllocateChannels(-1), 0)), nullptr);
    }
    return owners;
}

int Claim(const AudioSource* source) {
    auto& owners = Owners();
    // A stopped source's own channel is silent but still owned, so silence alone does not make a
    // channel free.
    for (std::size_t i = 0; i < owners.size(); ++i)
        if (!owners[i] && !Mix_Playing(static_cast<int>(i))) {
            owners[i] = source;
            return static_cast<int>(i);
        }
    return -1;
}

int MixVolume(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool AudioSource::live(const Voice& v) const {
    return v.channel >= 0 && AudioDevice::IsOpen() && v.generation == AudioDevice::Generation();
}

void AudioSource::applyVolume(const Voice& v) const {
    const float base = std::clamp(volume, 0.0f, 1.0f);
    // The product is capped, not the scale, so volume 0.25 with scale 2 gives 0.5, or 64 of 128.
    Mix_Volume(v.channel, MixVolume(base * std::max(v.scale, 0.0f)));
}

void AudioSource::release(Voice& v) {
    if (live(v)) {
        Mix_HaltChannel(v.channel);
        Owners()[static_cast<std::size_t>(v.channel)] = nullptr;
    }
    v = Voice{};
}

void AudioSource::Play() {
    // Checked before the device, so a missing clip is reported in a silent run too.
    if (!clip) throw MissingReference("clip");
    if (!AudioDevice::Ready() || !isActiveAndEnabled()) return;
    if (!live(main_)) {
        main_ = Voice{};
        const int channel = Claim(this);
        if (channel < 0) return;
        main_.channel = channel;
        main_.generation = AudioDevice::Generation();
    }
    main_.clip = clip;
    Mix_Chunk* chunk = clip.chunk();
    if (!chunk) {  // the clip logged why
        // Without this, a sound from an earlier Play would carry on in place of the clip that
        // failed.
        Mix_HaltChannel(main_.channel);
        return;
    }
    // Volume first: the audio thread may mix the channel as soon as it plays.
    applyVolume(main_);
    Mix_PlayChannel(main_.channel, chunk, loop ? -1 : 0);
}

void AudioSource::Stop() {
    if (live(main_)) Mix_HaltChannel(main_.channel);
    for (Voice& v : oneShots_) release(v);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const Clip& c, float volumeScale) {
    if (!c) throw MissingReference("one-shot clip");
    if (!AudioDevice::Ready() || !isActiveAndEnabled()) return;
    Mix_Chunk* chunk = c.chunk();
    if (!chunk) return;
    const int channel = Claim(this);
    if (channel < 0) return;
    Voice v{channel, AudioDevice::Generation(), c, volumeScale};
    applyVolume(v);
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        // This voice never reaches oneShots_, so nothing later would give its channel back.
        release(v);
        return;
    }
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    return live(main_) && Mix_Playing(main_.channel) != 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    if (live(main_))
        applyVolume(main_);
    else
        main_ = Voice{};
    // Compacts in place: if B of A, B, C has finished, C moves to slot 1 and the resize leaves
    // two. Voice has no destructor that halts its channel, so trimming C's old slot does not cut
    // the sound.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < oneShots_.size(); ++i) {
        Voice& v = oneShots_[i];
        if (live(v) && Mix_Playing(v.channel)) {
            applyVolume(v);
            if (kept != i) oneShots_[kept] = std::move(v);
            ++kept;
        } else {
            release(v);
        }
    }
    oneShots_.resize(kept);
}

void AudioSource::stopAll() {
    release(main_);
    for (Voice& v : oneShots_) release(v);
    oneShots_.clear();
}

void AudioSource::OnDisable() {
    stopAll();
}

void AudioSource::OnDestroy() {
    stopAll();
}

// The owner table holds raw pointers, so claims must be cleared before the object goes.
AudioSource::~AudioSource() {
    stopAll();
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
}

}  // namespace engine
