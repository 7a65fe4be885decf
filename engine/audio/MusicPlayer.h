#pragma once
// The music player: plays the music files (.ogg, .mp3, .wav, .flac) of a folder one after the
// other in name order, moving on when a track ends and wrapping round at either end. The folder
// is `folder` when set, else the game's music folder (SetDefaultFolder: --music DIR, or "music"
// in the user's data folder); with no track that plays there it loops the shipped bassline.
//
// Next, Previous and Pause (pausing and resuming) are operations for buttons and keys; `label`
// shows the track's name. A file that does not decode is left out with one log line. The
// music mixes into what the listener hears, so the loudspeaker pulses with it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace engine {

class Text;

class MusicPlayer : public Component {
public:
    // Listing bounds: a folder may hold anything.
    static constexpr int kMaxEntries = 4096;  // folder entries looked at
    static constexpr int kMaxTracks = 1000;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr const char* kFallback = "music/bassline";

    std::string folder;  // empty: the game's music folder
    Ref<Text> label;
    std::string nextKey = "n";
    std::string previousKey = "b";
    std::string pauseKey = "m";

    void Next();
    void Previous();
    void Pause();  // pauses, or resumes a paused track

    // The files found, in play order (full paths); empty while the fallback loop plays.
    const std::vector<std::string>& tracks() const { return tracks_; }
    int current() const { return current_; }
    // The name the label shows: the file name without its extension.
    const std::string& trackName() const { return name_; }
    bool paused() const { return paused_; }

    // The folder used when `folder` is empty.
    static void SetDefaultFolder(std::string dir);
    static const std::string& defaultFolder();
    // The music files of `dir`, in name order, within the bounds above; a folder that cannot
    // be read gives none.
    static std::vector<std::string> List(const std::string& dir);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<MusicPlayer>& t);

private:
    void PlayCurrent();
    void ShowName();

    std::vector<std::string> tracks_;
    int current_ = 0;
    std::string name_;
    bool started_ = false;  // Start has listed the folder
    bool playing_ = false;  // a track (or the loop) was started and should be sounding
    bool paused_ = false;
};

}  // namespace engine
