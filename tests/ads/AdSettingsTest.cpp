// The ad ids as settings: the shipped file has the right forms; a missing or broken one logs
// a line and leaves the ids empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace {

namespace ads = engine::ads;

TEST(AdSettingsTest, TheShippedPlaceholdersHaveTheFormsOfRealIds) {
    // The log is shared by the whole process, so lines left by earlier tests must go before the
    // check below that loading adds none.
    engine::DevLog::Clear();
    ASSERT_TRUE(ads::AdSettings::Load(test::SourceDir() + "/assets/resources/ads.json"));
    const auto& ids = ads::AdSettings::Current();
    EXPECT_EQ(ids.appId.size(), 38u);
    // In the form used by the samples in this file, an 11-character prefix and 16 digits fill
    // positions 0 to 26. The separator is therefore at 27, and ten more digits make 38.
    EXPECT_EQ(ids.appId[27], '~');
    EXPECT_EQ(ids.interstitialId.size(), 38u);
    EXPECT_EQ(ids.interstitialId[27], '/');
    EXPECT_EQ(ids.rewardedId, "");
    EXPECT_EQ(ids.gameId.size(), 7u);
    EXPECT_TRUE(engine::DevLog::Take().empty());
    // The ids are process-wide too, so they are emptied again for the tests that follow.
    ads::AdSettings::Set({});
}

TEST(AdSettingsTest, ABrokenFileLogsAndLeavesTheBadIdsEmpty) {
    // The members come without braces so that a case can append its own. A repeated key takes its
    // later value: a second "gameId" replaces the good one and leaves the app id intact.
    const std::string good =
        R"("appId": "sample-ads-0000000000000000~0000000000", "interstitialId": "sample-ads-0000000000000000/0000000000", "rewardedId": "", "gameId": "0000000")";
    struct Case {
        const char* name;
        std::string text;  // null text: no file at all
        bool exists;
        bool appIdKept;
        bool gameIdKept;
    };
    // Damage to the file as a whole loses every id, while one badly formed id loses only itself.
    // Loading reports failure in both situations. The padding of 20000 characters exceeds 16 KiB,
    // which is 16384 bytes.
    const Case cases[] = {
        {"missing", "", false, false, false},
        {"not JSON", "{\"appId\": ", true, false, false},
        {"an array", "[1, 2]", true, false, false},
        {"a number for the game id", "{" + good + ", \"gameId\": 1234567}", true, true, false},
        {"a game id of 6 digits", "{" + good + ", \"gameId\": \"123456\"}", true, true, false},
        {"slash in the app id",
         "{" + good + ", \"appId\": \"sample-ads-0000000000000000/0000000000\"}", true, false,
         true},
        {"upper-case prefix",
         "{" + good + ", \"appId\": \"SAMPLE-ADS-0000000000000000~0000000000\"}", true, false,
         true},
        {"one digit short", "{" + good + ", \"appId\": \"sample-ads-000000000000000~0000000000\"}",
         true, false, true},
        {"too large", "{" + good + ", \"pad\": \"" + std::string(20000, 'x') + "\"}", true, false,
         false},
    };
    const auto path = std::filesystem::temp_directory_path() / "slammed_ads_settings.json";
    for (const Case& c : cases) {
        // Needed for the "missing" case, which would otherwise find a file left by an earlier run.
        std::filesystem::remove(path);
        if (c.exists) std::ofstream(path) << c.text;
        engine::DevLog::Clear();
        EXPECT_FALSE(ads::AdSettings::Load(path.string())) << c.name;
        const auto log = engine::DevLog::Take();
        ASSERT_FALSE(log.empty()) << c.name;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and not a mention further on.
        EXPECT_EQ(log[0].rfind("ads: settings ", 0), 0u) << c.name << ": " << log[0];
        // The limit is named as it is, not rounded down to "0 MiB".
        if (c.name == std::string("too large"))
            EXPECT_NE(log[0].find("is larger than the 16 KiB limit"), std::string::npos) << log[0];
        // Ids kept by one case must not survive into the next: the six-digit case keeps its app
        // id, and the slash case right after it expects none.
        const auto& ids = ads::AdSettings::Current();
        EXPECT_EQ(!ids.appId.empty(), c.appIdKept) << c.name;
        EXPECT_EQ(!ids.gameId.empty(), c.gameIdKept) << c.name;
    }
    std::filesystem::remove(path);
    ads::AdSettings::Set({});
}

}  // namespace
