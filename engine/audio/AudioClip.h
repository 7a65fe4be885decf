#pragma once
// Sounds. A Clip is a handle, copied freely; copies share one sound, decoded once. Clips come
// by name from the sound folders (AudioLibrary), or from samples the game makes.
//
// Decoding waits for first use with the device open (playing, or asking the length), so scene
// files naming clips can be checked without a device. A file that does not decode logs one line
// and then plays as silence.
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;  // SDL_mixer's decoded sound; only the audio sources touch it

namespace engine {

class Clip {
public:
    Clip() = default;

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Clip& other) const { return data_ == other.data_; }  // the same sound
    const std::string& name() const;
    // In seconds, of the sound as decoded for the output (so after any change of rate). With no
    // device open: a generated clip's own length, and 0 for a file.
    float length() const;

    // The sound decoded for the open device, decoding it now if needed; null when no device is
    // open, for an empty clip, or when it does not decode.
    Mix_Chunk* chunk() const;

    struct Data;

private:
    friend class AudioLibrary;
    explicit Clip(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    std::shared_ptr<Data> data_;
};

class AudioLibrary {
public:
    // The folders searched in order, e.g. {AssetsDir() + "/audio"}. Replaces the earlier ones.
    static void SetDirs(std::vector<std::string> dirs);
    static const std::vector<std::string>& dirs();

    // NAME.wav, NAME.ogg or NAME.mp3 in the first folder that has one (that order within a
    // folder). Names may have folders ("music/bassline"), never "." or ".." segments and never
    // a leading '/'. The same file gives the same sound while any handle to it lives. Empty when
    // there is no such file or the name is not allowed.
    static Clip Find(const std::string& name);
    // The file Find would use for `name`; empty when there is none.
    static std::string PathOf(const std::string& name);

    // A sound from mono samples (-1 to 1) at `rate` Hz, converted to the output format when
    // decoded. Empty for no samples or a rate that is not positive.
    static Clip FromSamples(std::string name, std::vector<float> mono, int rate);

    // Frees every decoded sound; the device calls this when it closes.
    static void UnloadAll();
};

}  // namespace engine
