// Writes the game's generated sounds into an assets folder:
//   music/bassline.ogg  8 s loop (4 bars at 120 BPM): kick, sub-bass line, hats
//   sfx/horn.mp3        0.6 s two-tone car horn
//   ui/click.wav        50 ms button click
//   sfx/exhaust.ogg     4 s engine idle through the exhaust, looping seamlessly
// Usage: gen_audio ASSETS_AUDIO_DIR   (build: g++ -std=c++20 gen_audio.cpp -lsndfile)
// The output is deterministic apart from the encoders' own stream ids.
//
// The compressed ones are made at the mixer's preferred 48 kHz: SDL_mixer's streaming decoders
// drop a few milliseconds of tail when they have to resample.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Peak-normalises, so each sound has the same headroom whatever was summed into it.
void Normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

bool Write(const std::filesystem::path& path, const std::vector<float>& mono, int rate, int format,
           double quality = -1) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "gen_audio: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (quality >= 0) sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const auto n = static_cast<sf_count_t>(mono.size());
    const bool ok = sf_writef_float(f, mono.data(), n) == n;
    sf_close(f);
    std::printf("%s: %zu samples at %d Hz\n", path.c_str(), mono.size(), rate);
    return ok;
}

std::vector<float> Bassline(int rate) {
    const double beat = 0.5;  // 120 BPM
    const int beats = 16;
    std::vector<float> out(static_cast<std::size_t>(beats * beat * rate));
    auto add = [&](double start, double length, auto&& voice) {
        const auto from = static_cast<std::size_t>(start * rate);
        const auto count = static_cast<std::size_t>(length * rate);
        for (std::size_t i = 0; i < count && from + i < out.size(); ++i)
            out[from + i] += static_cast<float>(voice(static_cast<double>(i) / rate));
    };
    // Kick: a sine falling from 150 to 50 Hz, phase integrated so the sweep stays smooth.
    auto kick = [](double t) {
        const double k = 25;
        const double phase = kTau * (50 * t + 100 * (1 - std::exp(-k * t)) / k);
        return 0.9 * std::sin(phase) * std::exp(-t / 0.12);
    };
    // One bar each of E1, E1, G1, A1, on the off-beat eighths.
    const double notes[] = {41.20, 41.20, 49.00, 55.00};
    std::uint32_t noise = 12345;
    for (int b = 0; b < beats; ++b) {
        const double t0 = b * beat;
        add(t0, 0.4, kick);
        const double f = notes[b / 4];
        add(t0 + beat / 2, beat / 2, [f](double t) {
            const double env = std::min(1.0, t / 0.005) * std::exp(-t / 0.2);
            return 0.6 * env * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t));
        });
        // Hat: differenced noise keeps only the top end.
        float last = 0;
        add(t0 + beat / 2, 0.05, [&](double t) {
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float>(noise >> 8) / (1u << 24) * 2 - 1;
            const float high = white - last;
            last = white;
            return 0.08 * high * std::exp(-t / 0.015);
        });
    }
    Normalise(out, 0.8f);
    return out;
}

std::vector<float> Horn(int rate) {
    const double length = 0.6;
    std::vector<float> out(static_cast<std::size_t>(length * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = std::min({1.0, t / 0.01, (length - t) / 0.02});
        double v = 0;
        for (double f : {349.2, 440.0})  // F4 and A4, the usual two-tone pair
            for (int h = 1; h <= 7; h += 2) v += std::sin(kTau * f * h * t) / h;
        out[i] = static_cast<float>(env * v);
    }
    Normalise(out, 0.7f);
    return out;
}

std::vector<float> Click(int rate) {
    std::vector<float> out(static_cast<std::size_t>(0.05 * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] = static_cast<float>(std::sin(kTau * 2000 * t) * std::exp(-t / 0.008));
    }
    Normalise(out, 0.6f);
    return out;
}

// An idling four-cylinder: 25 firings a second (750 rpm), each a low thump with a rasp of
// noise, uneven from cylinder to cylinder. Everything repeats exactly over the loop: the
// firing count and the wobble are whole numbers of periods, each firing's tail wraps round to
// the start, and the filter runs round twice so it ends in the state it began with.
std::vector<float> Exhaust(int rate) {
    const int firings = 100;  // 4 s at 25 Hz
    const double period = 1.0 / 25;
    const std::size_t n = static_cast<std::size_t>(firings * period * rate);
    std::vector<float> out(n);
    const double cylinder[] = {1.0, 0.82, 0.93, 0.76};
    std::uint32_t noise = 987654321;
    for (int k = 0; k < firings; ++k) {
        // A slow swell, three times over the loop, as an idle hunts a little.
        const double at = k * period;
        const double swell = 1 + 0.12 * std::sin(kTau * 3 * at / (firings * period));
        const double gain = cylinder[k % 4] * swell;
        const auto from = static_cast<std::size_t>(at * rate);
        const auto len = static_cast<std::size_t>(0.09 * rate);
        for (std::size_t i = 0; i < len; ++i) {
            const double t = static_cast<double>(i) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / (1u << 24) * 2 - 1;
            const double thump = std::sin(kTau * 62 * t) * std::exp(-t / 0.02) +
                                 0.45 * std::sin(kTau * 124 * t + 0.7) * std::exp(-t / 0.012);
            const double rasp = 0.35 * white * std::exp(-t / 0.008);
            const double attack = std::min(1.0, t / 0.002);
            out[(from + i) % n] += static_cast<float>(gain * attack * (thump + rasp));
        }
    }
    // A one-pole low-pass (about 700 Hz) takes the fizz off the noise.
    const double a = std::exp(-kTau * 700.0 / rate);
    std::vector<float> dry = out;
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            y = (1 - a) * dry[i] + a * y;
            out[i] = static_cast<float>(y);
        }
    Normalise(out, 0.8f);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_audio ASSETS_AUDIO_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool ok = Write(dir / "music/bassline.ogg", Bassline(48000), 48000,
                    SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.3);
    ok = Write(dir / "sfx/horn.mp3", Horn(48000), 48000,
               SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) &&
         ok;
    ok = Write(dir / "sfx/exhaust.ogg", Exhaust(48000), 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
               0.4) &&
         ok;
    ok = Write(dir / "ui/click.wav", Click(22050), 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16) && ok;
    return ok ? 0 : 1;
}
