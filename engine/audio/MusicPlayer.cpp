#include "engine/audio/MusicPlayer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Music.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string g_defaultFolder;

bool IsMusicFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext == ".ogg" || ext == ".mp3" || ext == ".wav" || ext == ".flac";
}

int Wrap(int i, int count) {
    return count > 0 ? ((i % count) + count) % count : 0;
}

}  // namespace

void MusicPlayer::SetDefaultFolder(std::string dir) {
    g_defaultFolder = std::move(dir);
}

const std::string& MusicPlayer::defaultFolder() {
    return g_defaultFolder;
}

std::vector<std::string> MusicPlayer::List(const std::string& dir) {
    std::vector<std::string> found;
    if (dir.empty()) return found;
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        // A missing folder is the usual case (no music of one's own); anything else is news.
        if (ec != std::errc::no_such_file_or_directory)
            Log("music: cannot read the folder " + dir + ": " + ec.message());
        return found;
    }
    int seen = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log("music: stopped reading the folder " + dir + ": " + ec.message());
            break;
        }
        if (++seen > kMaxEntries) {
            Log("music: the folder " + dir + " has more than " + std::to_string(kMaxEntries) +
                " entries; the rest are left out");
            break;
        }
        const fs::path& p = it->path();
        if (p.filename().string().size() > kMaxNameBytes || !IsMusicFile(p)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (found.size() >= static_cast<std::size_t>(kMaxTracks)) {
            Log("music: the folder " + dir + " has more than " + std::to_string(kMaxTracks) +
                " tracks; the rest are left out");
            break;
        }
        found.push_back(p.string());
    }
    // By file name, byte by byte: the same order on every system.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return fs::path(a).filename().string() < fs::path(b).filename().string();
    });
    return found;
}

void MusicPlayer::Start() {
    tracks_ = List(folder.empty() ? g_defaultFolder : folder);
    current_ = 0;
    started_ = true;
    PlayCurrent();
}

void MusicPlayer::OnEnable() {
    // Coming back after a disable: the track starts again from its beginning.
    if (started_) PlayCurrent();
}

void MusicPlayer::OnDisable() {
    if (playing_) Music::Stop();
    playing_ = false;
    paused_ = false;
}

// Plays the current track, leaving out the ones that do not decode; with none left, the loop.
void MusicPlayer::PlayCurrent() {
    playing_ = false;
    paused_ = false;
    if (!AudioDevice::Ready()) {
        // Silent, but the label still says what would play.
        if (!tracks_.empty()) current_ = Wrap(current_, static_cast<int>(tracks_.size()));
        ShowName();
        return;
    }
    while (!tracks_.empty()) {
        current_ = Wrap(current_, static_cast<int>(tracks_.size()));
        if (Music::PlayFile(tracks_[current_], false)) {
            playing_ = true;
            ShowName();
            return;
        }
        // Music wrote the line saying why.
        tracks_.erase(tracks_.begin() + current_);
    }
    current_ = 0;
    playing_ = Music::Play(kFallback, true);
    ShowName();
}

void MusicPlayer::ShowName() {
    name_ = tracks_.empty() ? fs::path(kFallback).filename().string()
                            : fs::path(tracks_[current_]).stem().string();
    if (Text* t = label.get()) t->text = name_;
}

void MusicPlayer::Next() {
    ++current_;
    PlayCurrent();
}

void MusicPlayer::Previous() {
    --current_;
    PlayCurrent();
}

void MusicPlayer::Pause() {
    if (!playing_) return;
    paused_ = !paused_;
    if (paused_)
        Music::Pause();
    else
        Music::Resume();
}

void MusicPlayer::Update() {
    if (!nextKey.empty() && Input::GetKeyDown(nextKey))
        Next();
    else if (!previousKey.empty() && Input::GetKeyDown(previousKey))
        Previous();
    else if (!pauseKey.empty() && Input::GetKeyDown(pauseKey))
        Pause();
    // A track that ended (not one paused) hands over to the next.
    if (playing_ && !paused_ && !Music::IsPlaying()) Next();
    // Kept to the track's name (a label set or changed later takes it): written only when it
    // differs, not copied every frame.
    if (Text* t = label.get(); t && t->text != name_) t->text = name_;
}

void MusicPlayer::Describe(TypeBuilder<MusicPlayer>& t) {
    t.field("folder", &MusicPlayer::folder)
        .field("label", &MusicPlayer::label)
        .field("nextKey", &MusicPlayer::nextKey)
        .field("previousKey", &MusicPlayer::previousKey)
        .field("pauseKey", &MusicPlayer::pauseKey)
        .op("Next", &MusicPlayer::Next)
        .op("Previous", &MusicPlayer::Previous)
        .op("Pause", &MusicPlayer::Pause);
}

}  // namespace engine
