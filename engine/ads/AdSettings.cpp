/*
 * Keeps one process-wide set of ad ids and checks their form. Load empties the set, reads the JSON
 * file, passes each id through its check and then stores all four together. Set stores what it is
 * given without a check.
 */
#include "engine/ads/AdSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/platform/Assets.h"

namespace engine::ads {

namespace {
// A settings file holds four short ids; anything near this size is not one.
constexpr std::size_t kMaxSettingsBytes = 16 * 1024;

// The first use also registers a reset that puts the ids back to empty.
AdIds& Ids() {
    static AdIds ids;
    static const bool registered = [] {
        StaticState::Register("AdSettings", {}, [] { Ids() = {}; });
        return true;
    }();
    (void)registered;
    return ids;
}

// Looks only at the n characters from `from` on and accepts whatever follows, so callers check the
// total length themselves.
bool Digits(const std::string& s, std::size_t from, std::size_t n) {
    if (s.size() < from + n) return false;
    for (std::size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
}  // namespace

const AdIds& AdSettings::Current() {
    return Ids();
}

void AdSettings::Set(AdIds ids) {
    Ids() = std::move(ids);
}

bool AdSettings::IsAccountId(const std::string& id, char separator) {
    // 38 is 11 prefix characters, 16 digits, one separator at index 27 and 10 digits; the fixed
    // indexes below rely on it.
    if (id.size() != 38) return false;
    for (std::size_t i = 0; i < 11; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return Digits(id, 11, 16) && id[27] == separator && Digits(id, 28, 10);
}

bool AdSettings::IsGameId(const std::string& id) {
    return id.size() == 7 && Digits(id, 0, 7);
}

bool AdSettings::Load(const std::string& path) {
    // Emptied first, so a failed load leaves no ids from an earlier one.
    Ids() = {};
    std::string error;
    const auto bytes = ReadAsset(path, &error, kMaxSettingsBytes);
    if (!bytes) {
        Log("ads: settings " + path + " " + error + "; ads stay off");
        return false;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the branch below.
    const nlohmann::json j = nlohmann::json::parse(*bytes, nullptr, false);
    if (!j.is_object()) {
        Log("ads: settings " + path + " is not a JSON object; ads stay off");
        return false;
    }
    bool good = true;
    // A bad id is logged and left empty but does not stop the others. mayBeEmpty accepts an empty
    // text, yet the key must still be present.
    auto take = [&](const char* key, bool (*valid)(const std::string&), bool mayBeEmpty) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            Log(std::string("ads: settings ") + path + " lacks the text \"" + key +
                "\"; left empty");
            good = false;
            return std::string();
        }
        std::string v = it->get<std::string>();
        if ((v.empty() && mayBeEmpty) || valid(v)) return v;
        Log(std::string("ads: settings ") + path + " has a malformed \"" + key + "\"; left empty");
        good = false;
        return std::string();
    };
    AdIds ids;
    ids.appId = take(
        "appId", [](const std::string& s) { return IsAccountId(s, '~'); }, false);
    ids.interstitialId = take(
        "interstitialId", [](const std::string& s) { return IsAccountId(s, '/'); }, false);
    ids.rewardedId = take(
        "rewardedId", [](const std::string& s) { return IsAccountId(s, '/'); }, true);
    ids.gameId = take("gameId", IsGameId, false);
    Ids() = std::move(ids);
    return good;
}

}  // namespace engine::ads
