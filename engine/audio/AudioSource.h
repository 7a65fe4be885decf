#pragma once
// A sound emitter on an object. Play() plays `clip` from its start on the source's own mixer
// channel, looping if `loop` is set at that moment; PlayOneShot() lays another sound over it on a
// free channel without interrupting it. `volume` (clamped to 0..1) is applied to the source's
// channels every frame, so a script's change is heard from the next frame on.
//
// With `playOnAwake` the clip plays each time the source becomes enabled (a source with no
// clip then stays quiet). Disabling or destroying the source stops everything it plays.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioSource : public Component {
public:
    Clip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    // Throws MissingReference when there is no clip. Does nothing while no device is open or
    // the source is not active and enabled.
    void Play();
    // Stops the clip and the one-shots; the source keeps its channel for the next Play().
    void Stop();
    // Throws MissingReference for an empty clip; otherwise as Play(). Dropped when every channel
    // is busy.
    void PlayOneShot(const Clip& c, float volumeScale = 1);
    // Whether the clip started by Play() still sounds (one-shots do not count).
    bool isPlaying() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

    static void Describe(TypeBuilder<AudioSource>& t);

private:
    struct Voice {
        int channel = -1;
        int generation = 0;  // AudioDevice::Generation() when the channel was taken
        Clip clip;           // keeps the sound alive while it plays
        float scale = 1;
    };
    bool live(const Voice& v) const;
    void applyVolume(const Voice& v) const;
    void release(Voice& v);
    void stopAll();

    Voice main_;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
