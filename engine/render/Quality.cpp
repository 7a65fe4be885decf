/*
 * Keeps one process-wide list of quality levels, the chosen index and an optional shadows
 * override. The accessors go through state(), which finds and loads a list on first use, while
 * loading writes through raw(). current() combines the level with the override.
 */
#include "engine/render/Quality.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/platform/Assets.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

struct State {
    bool loaded = false;
    std::vector<QualityLevel> levels;
    int index = 0;
    std::optional<ShadowQuality> shadows;
};

// Gives the state without triggering the search for a list. LoadFromJson uses it, so an explicit
// load before first use is not preceded by the default one.
State& raw() {
    static State s;
    return s;
}

State& state() {
    State& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        for (const std::string& dir : Materials::searchPaths()) {
            const std::string p = dir + "/quality.json";
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) {
                QualitySettings::Load(p);
                return s;
            }
        }
        s.levels = {QualityLevel{"Default"}};
        s.index = 0;
    }
    return s;
}

[[noreturn]] void Fail(const std::string& file, const std::string& problem) {
    throw std::runtime_error("quality list " + file + ": " + problem);
}

}  // namespace

void QualitySettings::Load(const std::string& path) {
    std::string error;
    const std::optional<std::string> text = ReadAsset(path, &error);
    if (!text) Fail(path, error);
    LoadFromJson(*text, path);
}

// Levels are gathered in a local list, so one that fails a check throws before the stored list is
// touched.
void QualitySettings::LoadFromJson(const std::string& text, const std::string& file) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(file, std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array() || j["levels"].empty())
        Fail(file, "needs a non-empty \"levels\" list");
    std::vector<QualityLevel> levels;
    for (const auto& l : j["levels"]) {
        QualityLevel q;
        try {
            // The name is required, and at() throws without it. The other keys fall back to
            // defaults when absent, but a value of the wrong type throws.
            q.name = l.at("name").get<std::string>();
            // Numbers out of range are pulled in rather than refused: a scale of 3 becomes 2.
            // Shadows and antiAliasing have fixed choices, so other values fail.
            q.renderScale = std::clamp(l.value("renderScale", 1.0f), 0.25f, 2.0f);
            q.shadowResolution = std::clamp(l.value("shadowResolution", 1024), 64, 4096);
            const std::string sh = l.value("shadows", std::string("Hard"));
            if (sh == "None")
                q.shadows = ShadowQuality::None;
            else if (sh == "Hard")
                q.shadows = ShadowQuality::Hard;
            else if (sh == "Soft")
                q.shadows = ShadowQuality::Soft;
            else
                Fail(file, "level " + q.name + ": shadows must be None, Hard or Soft");
            q.antiAliasing = l.value("antiAliasing", 0);
            if (q.antiAliasing != 0 && q.antiAliasing != 2 && q.antiAliasing != 4 &&
                q.antiAliasing != 8)
                Fail(file, "level " + q.name + ": antiAliasing must be 0, 2, 4 or 8");
            q.shadowDistance = std::max(1.0f, l.value("shadowDistance", 30.0f));
        } catch (const nlohmann::json::exception& e) {
            // Catches JSON errors alone, so the messages thrown by Fail above pass through
            // unchanged.
            Fail(file, std::string("bad level: ") + e.what());
        }
        levels.push_back(q);
    }
    State& s = raw();
    s.loaded = true;
    s.levels = std::move(levels);
    // Without a default the last level is chosen. With three levels, a default of 7 gives index 2
    // and -1 gives 0.
    s.index = std::clamp(j.value("default", int(s.levels.size()) - 1), 0, int(s.levels.size()) - 1);
    s.shadows.reset();
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> names;
    for (const QualityLevel& l : state().levels) names.push_back(l.name);
    return names;
}

int QualitySettings::GetQualityLevel() {
    return state().index;
}

// Drops the shadows override even when the index stays the same.
void QualitySettings::SetQualityLevel(int index) {
    State& s = state();
    s.index = std::clamp(index, 0, int(s.levels.size()) - 1);
    s.shadows.reset();
}

// The reference points into the stored list, so it must not be kept across another load. The
// shadows override is not applied here.
const QualityLevel& QualitySettings::level(int index) {
    State& s = state();
    return s.levels[std::clamp(index, 0, int(s.levels.size()) - 1)];
}

// The override goes onto a copy, so the stored level keeps its own shadows for when the override
// is reset.
QualityLevel QualitySettings::current() {
    State& s = state();
    QualityLevel q = s.levels[s.index];
    if (s.shadows) q.shadows = *s.shadows;
    return q;
}

ShadowQuality QualitySettings::shadows() {
    return current().shadows;
}

void QualitySettings::SetShadows(ShadowQuality q) {
    state().shadows = q;
}

}  // namespace engine
