#pragma once
// The ad identifiers the game is published under, read once at start from a small JSON file
// (assets/resources/ads.json). A missing or broken file, or an id not of its form, logs one
// line and leaves that id empty: ads then simply never fill.
#include <string>

namespace engine::ads {

struct AdIds {
    std::string appId;           // 11-char account prefix, 16 digits, "~", 10 digits
    std::string interstitialId;  // the same with "/" in place of "~"
    std::string rewardedId;      // may be empty
    std::string gameId;          // 7 digits
};

class AdSettings {
public:
    static const AdIds& Current();
    static void Set(AdIds ids);
    // Reads `path` into Current(); returns whether every id was good.
    static bool Load(const std::string& path);
    // Whether `id` has the form of an application id (separator '~') or a unit id ('/').
    static bool IsAccountId(const std::string& id, char separator);
    static bool IsGameId(const std::string& id);
};

}  // namespace engine::ads
