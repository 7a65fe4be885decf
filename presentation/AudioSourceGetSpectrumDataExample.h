#pragma once
// The loudspeaker that pumps with the bass: every frame it splits the listener's spectrum from
// `minFreq` up into `samplesLength` bands `fidelity` Hz wide, finds the loudest, moves the cone
// (`speaker`) along its local Y at that band's frequency and lights `Led` while the previous
// frame's loudest band reached 0.2. The cone's rest is its parent's origin.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Light.h"

namespace slammed {

class AudioSourceGetSpectrumDataExample : public engine::Component {
public:
    engine::Ref<engine::Transform> speaker;
    float excursion = 0.001f;
    std::int32_t samplesLength = 100;
    float fidelity = 3.0f;
    engine::Curve crossover = DefaultCrossover();
    float minFreq = 1.0f;
    float maxFreq = 300.0f;
    bool debugExtra = false;
    float freq = 0;
    float volume = 0;
    engine::Ref<engine::Light> Led;
    float VelocityLed = 0;

    // Bands searched at most in one frame: every band fetches and sums bins, so a file's 10^9
    // would stall each frame for seconds. Past the top frequency the bands all read the top bin,
    // and at the default width this many reach far beyond it.
    static constexpr std::int32_t kMaxBands = 65536;

    // Weight 1 up to 0.8 of maxFreq, falling smoothly to 0 at maxFreq.
    static engine::Curve DefaultCrossover();

    // Set up when the component first becomes active.
    const std::vector<float>& spectrumBuffer() const { return spectrum_; }
    std::int32_t sampleCount() const { return nSamples_; }
    float topFrequency() const { return fMax_; }

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<AudioSourceGetSpectrumDataExample>& t);

private:
    float BandVol(float fLow, float fHigh);
    int BinOf(float f) const;

    std::vector<float> spectrum_;
    std::int32_t nSamples_ = 1024;
    float fMax_ = 0;
    // The version of the listener's spectrum copied into spectrum_; a fetch of the same frame's
    // spectrum copies nothing.
    std::uint64_t fetched_ = 0;
};

}  // namespace slammed
