#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"

namespace engine {

struct Clip::Data {
    std::string name;
    std::string path;               // a file, or
    std::vector<std::uint8_t> wav;  // a generated sound, kept as a WAV in memory
    float generatedSeconds = 0;
    Mix_Chunk* chunk = nullptr;
    int generation = 0;   // the device Open that `chunk` (or `failed`) belongs to
    bool failed = false;  // did not decode; logged once per Open

    Data();
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    void unload();
    Mix_Chunk* decode();
};

namespace {

// Never destroyed: clips held in statics may die after it otherwise would.
std::set<Clip::Data*>& Live() {
    static auto* live = new std::set<Clip::Data*>;
    return *live;
}

std::vector<std::string>& Dirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

// Decoded sounds by file, so that sources sharing a file share one decoding.
std::map<std::string, std::weak_ptr<Clip::Data>>& Cache() {
    static std::map<std::string, std::weak_ptr<Clip::Data>> cache;
    return cache;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Mono 32-bit float WAV: SDL_mixer's loader then does the conversion to the output format.
std::vector<std::uint8_t> FloatWav(const std::vector<float>& mono, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * sizeof(float));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 3);  // IEEE float
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate) * 4);
    Put16(out, 4);
    Put16(out, 32);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : mono) {
        std::uint32_t bits;
        std::memcpy(&bits, &s, 4);
        Put32(out, bits);
    }
    return out;
}

}  // namespace

Clip::Data::Data() {
    Live().insert(this);
}

Clip::Data::~Data() {
    unload();
    Live().erase(this);
}

void Clip::Data::unload() {
    // Freeing a chunk also halts the channels still playing it.
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
    failed = false;
    generation = 0;
}

Mix_Chunk* Clip::Data::decode() {
    if (!AudioDevice::IsOpen()) return nullptr;
    if (generation != AudioDevice::Generation()) {
        unload();
        generation = AudioDevice::Generation();
    }
    if (chunk || failed) return chunk;
    // A file is read whole and decoded from memory; the chunk owns its samples, so the bytes
    // are needed only while it decodes.
    std::string file, error;
    if (wav.empty()) {
        std::optional<std::string> bytes = ReadAsset(path, &error);
        if (!bytes) {
            failed = true;
            Log("audio: cannot read " + name + " (" + path + "): " + error);
            return nullptr;
        }
        file = std::move(*bytes);
    }
    SDL_RWops* rw = wav.empty() ? SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()))
                                : SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // Closed here: SDL_mixer 2.6 leaks the stream of a file no decoder recognises.
    chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        failed = true;
        Log("audio: cannot decode " + name + (path.empty() ? "" : " (" + path + ")") + ": " +
            Mix_GetError());
    }
    return chunk;
}

const std::string& Clip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

Mix_Chunk* Clip::chunk() const {
    return data_ ? data_->decode() : nullptr;
}

float Clip::length() const {
    if (!data_) return 0;
    if (Mix_Chunk* c = data_->decode()) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        if (rate > 0 && frameBytes > 0)
            return static_cast<float>(static_cast<double>(c->alen) / frameBytes / rate);
    }
    return data_->generatedSeconds;
}

void AudioLibrary::SetDirs(std::vector<std::string> dirs) {
    Dirs() = std::move(dirs);
    Cache().clear();  // live handles keep their sounds
}

const std::vector<std::string>& AudioLibrary::dirs() {
    return Dirs();
}

std::string AudioLibrary::PathOf(const std::string& name) {
    return FindAsset(Dirs(), name, {".wav", ".ogg", ".mp3"});
}

Clip AudioLibrary::Find(const std::string& name) {
    std::string path = PathOf(name);
    if (path.empty()) return {};
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        if (auto data = it->second.lock()) return Clip(std::move(data));
    auto data = std::make_shared<Clip::Data>();
    data->name = name;
    data->path = path;
    cache[std::move(path)] = data;
    return Clip(std::move(data));
}

Clip AudioLibrary::FromSamples(std::string name, std::vector<float> mono, int rate) {
    if (mono.empty() || rate <= 0) return {};
    auto data = std::make_shared<Clip::Data>();
    data->name = std::move(name);
    data->generatedSeconds = static_cast<float>(static_cast<double>(mono.size()) / rate);
    data->wav = FloatWav(mono, rate);
    return Clip(std::move(data));
}

void AudioLibrary::UnloadAll() {
    for (Clip::Data* d : Live()) d->unload();
}

}  // namespace engine
