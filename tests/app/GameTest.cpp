// The game's process state in this process: what a run says when its progress cannot be saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/EngineTypes.h"
#include "engine/ui/TextRaster.h"
#include "game/Register.h"

namespace fs = std::filesystem;

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::RegisterEngineTypes();
        slammed::RegisterGameTypes();
        engine::StaticState::ResetAll();
        engine::DevLog::Clear();
        dir_ = fs::temp_directory_path() / ("slammed-game-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        options_.headless = true;
        options_.dataDir = dir_.string();
    }
    void TearDown() override {
        engine::TextRaster::Shutdown();
        engine::StaticState::ResetAll();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    app::Options options_;
};

// The disk fills up mid-run: one line when saving starts failing, one when it works again,
// nothing in between, and what changed meanwhile is saved in the end.
TEST_F(GameTest, FailingSaveIsSaidOnceAndRetriedUntilItWorks) {
    auto game = std::make_unique<app::Game>(options_);
    ASSERT_EQ(game->Start(), 0);
    game->Frame();
    engine::DevLog::Clear();
    testing::internal::CaptureStderr();

    game->prefs().SetPageLimit(1);
    for (int frame = 0; frame < 5; ++frame) {
        game->prefs().SetString("Diario", std::string(50000, static_cast<char>('a' + frame)));
        game->Frame();
    }
    EXPECT_TRUE(game->prefs().hasPendingChanges());
    game->prefs().SetPageLimit(0);
    for (int frame = 0; frame < 3; ++frame) game->Frame();

    const std::string err = testing::internal::GetCapturedStderr();
    std::string log;
    for (const std::string& line : engine::DevLog::Take()) log += line + "\n";
    for (const std::string& said : {err, log}) {
        EXPECT_EQ(Count(said, "failed"), 1u) << said;
        EXPECT_EQ(Count(said, "works again"), 1u) << said;
        EXPECT_NE(said.find((dir_ / "prefs.db").string()), std::string::npos) << said;
        EXPECT_NE(said.find("full"), std::string::npos) << said;
    }
    EXPECT_FALSE(game->prefs().hasPendingChanges());

    // From disk, as the next start of the game sees it.
    game.reset();
    auto store = engine::PreferenceStore::Open((dir_ / "prefs.db").string());
    EXPECT_EQ(store->GetString("Diario"), std::string(50000, 'e'));
}

}  // namespace
