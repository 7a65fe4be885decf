#include "presentation/AudioSourceGetSpectrumDataExample.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Spectrum.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace slammed {
namespace {

float Clamp(float x, float lo, float hi) {
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

}  // namespace

engine::Curve AudioSourceGetSpectrumDataExample::DefaultCrossover() {
    return engine::Curve({{0, 1}, {0.8f, 1}, {1, 0}});
}

void AudioSourceGetSpectrumDataExample::Awake() {
    spectrum_.assign(static_cast<std::size_t>(nSamples_), 0.0f);
    // Opens the output if it waits for first use: the rate is the device's.
    engine::AudioDevice::Ready();
    fMax_ = static_cast<float>(engine::AudioDevice::OutputRate() / 2);
}

// A band's bin, kept inside the buffer: a band reaching fMax would address one past its end.
int AudioSourceGetSpectrumDataExample::BinOf(float f) const {
    const float q = f * static_cast<float>(nSamples_) / fMax_;
    const int last = static_cast<int>(spectrum_.size()) - 1;
    if (!(q >= 0)) return 0;  // NaN too (no output rate: 0 / 0)
    if (q >= static_cast<float>(last)) return last;
    return static_cast<int>(std::floor(q));
}

float AudioSourceGetSpectrumDataExample::BandVol(float fLow, float fHigh) {
    std::uint64_t version = 0;
    const std::span<const float> bins = engine::Spectrum::Fetch(nSamples_, &version);
    if (!bins.empty() && version != fetched_) {
        std::copy_n(bins.begin(), std::min(bins.size(), spectrum_.size()), spectrum_.begin());
        fetched_ = version;
    }
    if (spectrum_.empty()) return 0;
    fLow = Clamp(fLow, 20.0f, fMax_);
    fHigh = Clamp(fHigh, fLow, fMax_);
    const int a = BinOf(fLow), b = BinOf(fHigh);
    float sum = 0;
    for (int k = a; k <= b; ++k) sum += spectrum_[static_cast<std::size_t>(k)];
    return sum / static_cast<float>(b - a + 1);
}

void AudioSourceGetSpectrumDataExample::Update() {
    const float dt = engine::Time::deltaTime();
    // The light answers last frame's loudest band.
    Led->intensity = volume >= 0.2f ? (dt + dt) * VelocityLed : (dt * 0) * VelocityLed;

    freq = 0;
    volume = 0;
    for (std::int32_t i = 0; i < samplesLength && i < kMaxBands; ++i) {
        const float lo = minFreq + fidelity * static_cast<float>(i);
        const float hi = (minFreq + fidelity) + fidelity * static_cast<float>(i);
        const float c = (lo + hi) / 2;
        if (debugExtra) {
            // Development views draw no lines yet; the band is still measured as they would.
            (void)BandVol(lo, hi);
        }
        const float v = BandVol(lo, hi);
        // The weight comes from the previous winner's frequency, not this band's.
        if (v > volume) {
            volume = BandVol(lo, hi) * crossover.Evaluate(freq / maxFreq);
            freq = c;
        }
    }

    if (engine::Transform* cone = speaker.get()) {
        const float t = engine::Time::time();
        cone->setLocalPosition({0, volume * excursion * std::sin(t * freq), 0});
    }
}

void AudioSourceGetSpectrumDataExample::Describe(
    engine::TypeBuilder<AudioSourceGetSpectrumDataExample>& t) {
    using Self = AudioSourceGetSpectrumDataExample;
    t.field("speaker", &Self::speaker)
        .field("excursion", &Self::excursion)
        .field("samplesLength", &Self::samplesLength)
        .range(INT32_MIN, kMaxBands)  // 0 or less searches nothing
        .field("fidelity", &Self::fidelity)
        .field("crossover", &Self::crossover)
        .field("minFreq", &Self::minFreq)
        .field("maxFreq", &Self::maxFreq)
        .field("debugExtra", &Self::debugExtra)
        .field("freq", &Self::freq)
        .field("volume", &Self::volume)
        .field("Led", &Self::Led)
        .field("VelocityLed", &Self::VelocityLed);
}

}  // namespace slammed
