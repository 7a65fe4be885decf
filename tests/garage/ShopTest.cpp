// The two car shops: stepping through the cars, buying, starting, what each frame re-applies
// and saves, and what a missing piece stops. The purchase road runs through the binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Culture.h"
#include "engine/ui/Text.h"
#include "garage/SelectionCar.h"
#include "garage/SelectionCarros.h"
#include "state/DataGame.h"
#include "tests/support/Probe.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using slammed::DataGame;
using slammed::SelectionCar;
using slammed::SelectionCarros;

namespace {

// The fixtures' prices: car N costs 1000 (N - 1) + 500 in the big shop, 2000 (N - 1) + 250 in
// the compact one; car 1 is free in both.
float CarrosPrice(int car) {
    return car == 1 ? 0.0f : 1000.0f * (car - 1) + 500.0f;
}
float CompactPrice(int car) {
    return car == 1 ? 0.0f : 2000.0f * (car - 1) + 250.0f;
}

bool Active(test::TestWorld& t, const std::string& name) {
    engine::Object* o = t.Find(name);
    return o && o->activeInHierarchy();
}

std::string Label(test::TestWorld& t) {
    return t.Get<engine::Text>("Price")->text;
}

// Which of Car1..CarN are active, as "1" / "0" per car.
std::string Models(test::TestWorld& t, int cars) {
    std::string out;
    for (int n = 1; n <= cars; ++n) out += Active(t, "Car" + std::to_string(n)) ? '1' : '0';
    return out;
}

bool LogMentions(test::TestWorld& t, const std::string& what) {
    for (const std::string& line : t.Log())
        if (line.find(what) != std::string::npos) return true;
    return false;
}

TEST(ShopTest, FirstStartOwnsCarOneAndSavesEveryKey) {
    {
        test::TestWorld t;
        t.Load("shop_carros");
        t.Frames(1);
        EXPECT_EQ(DataGame::Carro1Float, 1.0f);
        EXPECT_TRUE(DataGame::Carro1);
        EXPECT_EQ(t.prefs().GetFloat("Carro1"), 1.0f);
        for (int n = 2; n <= 14; ++n) {
            const std::string key = "Carro" + std::to_string(n);
            EXPECT_EQ(t.prefs().typeOf(key), engine::PrefType::Float) << key;
            EXPECT_EQ(t.prefs().GetFloat(key, -1), 0.0f) << key;
        }
        EXPECT_EQ(Models(t, 14), "10000000000000");
        // Car 1's buy button is shown for the car on show, then hidden as owned.
        for (int n = 1; n <= 14; ++n) EXPECT_FALSE(Active(t, "Buy" + std::to_string(n))) << n;
        EXPECT_EQ(Label(t), engine::Culture::General(0.0f));
        EXPECT_TRUE(Active(t, "Start"));
        EXPECT_FALSE(Active(t, "Prev"));
        EXPECT_TRUE(Active(t, "Next"));
    }
    {
        test::TestWorld t;
        t.Load("shop_compact");
        t.Frames(1);
        EXPECT_EQ(t.prefs().GetFloat("CarroVQX1"), 1.0f);
        for (int n = 2; n <= 7; ++n)
            EXPECT_EQ(t.prefs().GetFloat("CarroVQX" + std::to_string(n), -1), 0.0f) << n;
        EXPECT_FALSE(t.prefs().HasKey("CarroVQX8"));
    }
}

// The next button hides at the last index, the previous one at 0; the car on show, its buy
// button and its price follow the index.
TEST(ShopTest, TheIndexPicksModelButtonsAndPrice) {
    for (int index : {0, 1, 4, 12, 13}) {
        test::TestWorld t;
        t.Load("shop_carros");
        t.Frames(1);
        DataGame::SelectionIndexCar = index;
        t.Frames(1);
        const int car = index + 1;
        std::string models(14, '0');
        models[index] = '1';
        EXPECT_EQ(Models(t, 14), models) << index;
        EXPECT_EQ(Active(t, "Prev"), index != 0) << index;
        EXPECT_EQ(Active(t, "Next"), index != 13) << index;
        for (int n = 1; n <= 14; ++n)
            EXPECT_EQ(Active(t, "Buy" + std::to_string(n)), n == car && car != 1)
                << index << " " << n;
        EXPECT_EQ(Label(t), engine::Culture::General(CarrosPrice(car))) << index;
        EXPECT_TRUE(Active(t, "Start")) << "shown on an unowned car too";
    }
}

TEST(ShopTest, NextAndPreviousStepTheSharedIndex) {
    test::TestWorld t;
    t.Load("shop_carros");
    t.Frames(1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(t.Get<engine::Button>("Next")->Click());
        t.Frames(1);
    }
    EXPECT_EQ(DataGame::SelectionIndexCar, 3);
    EXPECT_TRUE(t.Get<engine::Button>("Prev")->Click());
    t.Frames(1);
    EXPECT_EQ(DataGame::SelectionIndexCar, 2);
    EXPECT_EQ(Models(t, 14), "00100000000000");
}

TEST(ShopTest, BuyingChargesThePriceOrShowsTheNotice) {
    const float price = CarrosPrice(5);
    struct Case {
        const char* what;
        float money;
        bool bought;
        float left;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{"exactly the price", price, true, 0.0f},
                          {"more", price + 0.25f, true, 0.25f},
                          {"one unit less", price - 1, false, price - 1},
                          {"no money", 0, false, 0},
                          {"not a number", nan, false, nan}};
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load("shop_carros");
        t.Frames(1);
        DataGame::SelectionIndexCar = 4;
        DataGame::Result = c.money;
        t.Frames(1);
        ASSERT_TRUE(t.Get<engine::Button>("Buy5")->Click()) << c.what;
        if (std::isnan(c.left))
            EXPECT_TRUE(std::isnan(DataGame::Result)) << c.what;
        else
            EXPECT_EQ(DataGame::Result, c.left) << c.what;
        EXPECT_EQ(DataGame::Carro5Float, c.bought ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(Active(t, "Poor5"), !c.bought) << c.what;
        EXPECT_FALSE(Active(t, "Poor4")) << c.what;
        t.Frames(1);
        EXPECT_EQ(DataGame::Carro5, c.bought) << c.what;
        EXPECT_EQ(Active(t, "Buy5"), !c.bought) << c.what;
        EXPECT_EQ(t.prefs().GetFloat("Carro5"), c.bought ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(Label(t), engine::Culture::General(price)) << "the owned car keeps its price";
    }
}

// Mended: the car charged again for every press once the money sufficed.
TEST(ShopTest, AnOwnedCarIsNeverChargedAgain) {
    test::TestWorld t;
    t.Load("shop_carros");
    t.Frames(1);
    auto* shop = t.Get<SelectionCarros>("Shop");
    const float price = CarrosPrice(3);
    DataGame::Result = 10 * price;

    shop->ComprarVeiculo<3>();
    shop->ComprarVeiculo<3>();  // the same frame, before any refresh
    EXPECT_EQ(DataGame::Result, 9 * price);
    t.Frames(1);
    shop->ComprarVeiculo<3>();  // a later frame, owned
    shop->ComprarVeiculo<1>();  // always owned
    EXPECT_EQ(DataGame::Result, 9 * price);
    EXPECT_FALSE(Active(t, "Poor3"));

    DataGame::Result = 0;  // owned with no money: no notice either
    shop->ComprarVeiculo<3>();
    EXPECT_FALSE(Active(t, "Poor3"));
}

// Mended: the money paid was saved only by a money display, so a restart in a scene without
// one gave the car for free; a crash between the buy and the next refresh lost the car.
TEST(ShopTest, APurchaseSavesTheCarAndTheMoneyAtOnce) {
    test::TestWorld t;
    t.Load("shop_carros");
    t.Frames(1);
    DataGame::Result = 5000;
    t.Get<SelectionCarros>("Shop")->ComprarVeiculo<2>();
    EXPECT_EQ(t.prefs().GetFloat("Carro2"), 1.0f);
    EXPECT_EQ(t.prefs().GetFloat("Dinheiro"), 5000 - CarrosPrice(2));
}

TEST(ShopTest, OnlyExactlyOneCountsAsOwned) {
    for (float saved : {0.5f, 0.999f, 2.0f, -1.0f}) {
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetFloat("Carro4", saved);
        test::TestWorld t(std::move(store));
        t.Load("shop_carros");
        t.Frames(1);
        DataGame::SelectionIndexCar = 3;
        t.Frames(1);
        EXPECT_FALSE(DataGame::Carro4) << saved;
        EXPECT_TRUE(Active(t, "Buy4")) << saved;
    }
}

TEST(ShopTest, FailedBuyNoticesCloseTogether) {
    test::TestWorld t;
    t.Load("shop_carros");
    t.Frames(1);
    auto* shop = t.Get<SelectionCarros>("Shop");
    shop->ComprarVeiculo<2>();
    shop->ComprarVeiculo<14>();
    EXPECT_TRUE(Active(t, "Poor2"));
    EXPECT_TRUE(Active(t, "Poor14"));
    t.Frames(1);
    EXPECT_TRUE(Active(t, "Poor2")) << "the refresh does not hide a notice";
    ASSERT_TRUE(t.Get<engine::Button>("ClosePoor")->Click());
    for (int n = 1; n <= 14; ++n) EXPECT_FALSE(Active(t, "Poor" + std::to_string(n))) << n;
}

// The start button, through the listener the shop registers on it.
TEST(ShopTest, StartLoadsTheSceneOfTheCarOnShow) {
    struct Case {
        const char* fixture;
        int index;
        const char* scene;  // the scene afterwards
    };
    const Case cases[] = {{"shop_carros", 4, "shop_drive"},   {"shop_carros", 3, "part_target"},
                          {"shop_carros", 13, "part_target"}, {"shop_carros", 14, "shop_carros"},
                          {"shop_carros", -1, "shop_carros"}, {"shop_compact", 7, "shop_drive"},
                          {"shop_compact", 6, "part_target"}, {"shop_compact", 8, "shop_compact"}};
    for (const Case& c : cases) {
        test::TestWorld t;
        t.Load(c.fixture);
        t.Frames(1);
        DataGame::SelectionIndexCar = c.index;  // unowned cars start as well
        ASSERT_TRUE(t.Get<engine::Button>("Start")->Click()) << c.fixture << " " << c.index;
        t.Frames(1);
        EXPECT_EQ(engine::SceneManager::ActiveScene(), c.scene) << c.fixture << " " << c.index;
    }
}

TEST(ShopTest, TheCarOnShowStaysEnabledAcrossFrames) {
    test::TestWorld t;
    t.Load("shop_carros");
    t.Find("Car1")->AddComponent<test::Probe>("car1");
    t.Frames(1);
    test::Calls().clear();
    t.Frames(3);
    for (const std::string& call : test::Calls()) {
        EXPECT_EQ(call.find("OnDisable"), std::string::npos) << call;
        EXPECT_EQ(call.find("OnEnable"), std::string::npos) << call;
    }
}

TEST(ShopTest, CompactShopSellsSixCarsAndShowsNoPriceBeyond) {
    test::TestWorld t;
    t.Load("shop_compact");
    t.Frames(1);
    DataGame::SelectionIndexCar = 5;
    t.Frames(1);
    EXPECT_TRUE(Active(t, "Buy6"));
    EXPECT_EQ(Label(t), engine::Culture::General(CompactPrice(6)));
    EXPECT_TRUE(Active(t, "Next"));

    // Mended: car 6's button and price stayed on show over car 7, charging for a car other
    // than the one the player sees.
    for (int index : {6, 7}) {
        DataGame::SelectionIndexCar = index;
        t.Frames(1);
        for (int n = 1; n <= 6; ++n) EXPECT_FALSE(Active(t, "Buy" + std::to_string(n))) << n;
        EXPECT_EQ(Label(t), "") << index;
        EXPECT_EQ(Active(t, "Next"), index != 7);
        EXPECT_TRUE(Active(t, "Only7"));
    }
    DataGame::Carro7Float = 1.0f;  // bought in the other shop
    t.Frames(1);
    EXPECT_TRUE(DataGame::Carro7);
    EXPECT_FALSE(Active(t, "Only7"));
    EXPECT_EQ(t.prefs().GetFloat("CarroVQX7"), 1.0f);
}

TEST(ShopTest, BothShopsSeeTheSameCarsOwned) {
    test::TestWorld t;
    t.Load("shop_compact");
    t.Frames(1);
    DataGame::Result = 100000;
    t.Get<SelectionCar>("Shop")->ComprarVeiculo<3>();
    EXPECT_EQ(DataGame::Result, 100000 - CompactPrice(3));
    EXPECT_EQ(t.prefs().GetFloat("CarroVQX3"), 1.0f);

    ASSERT_TRUE(t.world().LoadScene("shop_carros"));
    t.Frames(2);
    DataGame::SelectionIndexCar = 2;
    t.Frames(1);
    EXPECT_FALSE(Active(t, "Buy3"));
    EXPECT_EQ(t.prefs().GetFloat("Carro3"), 1.0f);
    const float money = DataGame::Result;
    t.Get<SelectionCarros>("Shop")->ComprarVeiculo<3>();
    EXPECT_EQ(DataGame::Result, money);
}

// Mended: the compact shop's keys were loaded only into the extended store, so its purchases
// were lost at the next start unless the other shop had saved them in the meantime.
TEST(ShopTest, CompactPurchasesComeBackAfterARestart) {
    for (const char* fixture : {"shop_compact", "shop_carros"}) {
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetFloat("Carro3", 0.0f);  // as saved by the previous process's big shop
        store->SetFloat("CarroVQX3", 1.0f);
        store->SetFloat("CarroVQX5", 0.5f);
        test::TestWorld t(std::move(store));
        t.Load(fixture);
        t.Frames(1);
        EXPECT_EQ(DataGame::Carro3Float, 1.0f) << fixture;
        EXPECT_TRUE(DataGame::Carro3) << fixture;
        EXPECT_EQ(DataGame::Carro5Float, 0.0f) << fixture;
        EXPECT_EQ(t.prefs().GetFloat("CarroVQX3"), 1.0f) << fixture << ": the key is kept";
        DataGame::SelectionIndexCar = 2;
        t.Frames(1);
        EXPECT_FALSE(Active(t, "Buy3")) << fixture;
    }
}

// Mended: nothing bounded the prices, and a negative one paid the player for buying.
TEST(ShopTest, ANegativePriceIsAnErrorInTheSceneFile) {
    test::TestWorld t;
    const std::string error = t.world().LoadFirstScene("shop_negative_price");
    EXPECT_NE(error.find("ValorCarros3"), std::string::npos) << error;
    EXPECT_NE(error.find("range"), std::string::npos) << error;
}

// A missing piece stops the frame's refresh there; the save comes first and always happens.
TEST(ShopTest, AMissingPieceStopsTheRefreshAfterTheSave) {
    {
        test::TestWorld t;
        t.Load("shop_carros");
        t.Frames(1);
        DataGame::SelectionIndexCar = 20;  // past the models
        DataGame::Carro9Float = 1.0f;
        t.Log();
        t.Frames(1);
        EXPECT_EQ(t.prefs().GetFloat("Carro9"), 1.0f);
        EXPECT_FALSE(DataGame::Carro9) << "flags come after the models";
        EXPECT_EQ(Models(t, 14), "10000000000000") << "nothing changed halfway";
        EXPECT_TRUE(LogMentions(t, "SelectionCarros.Update"));
    }
    {
        test::TestWorld t;
        t.Load("shop_carros");
        t.Frames(1);
        auto* shop = t.Get<SelectionCarros>("Shop");
        shop->BotoesComprar.resize(3);
        DataGame::SelectionIndexCar = 5;
        t.Frames(1);
        EXPECT_EQ(Models(t, 14), "00000100000000");
        EXPECT_TRUE(DataGame::Carro1);
        EXPECT_EQ(Label(t), engine::Culture::General(0.0f)) << "the label waits for the buttons";
        EXPECT_TRUE(LogMentions(t, "index"));
        shop->ComprarVeiculo<6>();  // no notice to show: nothing else happens
        EXPECT_EQ(DataGame::Result, 0.0f);
    }
    {
        test::TestWorld t;
        t.Load("shop_compact");
        auto* shop = t.Get<SelectionCar>("Shop");
        const auto start = shop->BotaoComecar;
        shop->BotaoComecar = t.Find("Price");  // no button there
        t.Frames(1);
        EXPECT_TRUE(LogMentions(t, "Button on BotaoComeçar"));
        shop->BotaoComecar = start;
        t.Frames(1);
        ASSERT_TRUE(Active(t, "Start"));
        DataGame::SelectionIndexCar = 7;
        t.Get<engine::Button>("Start")->Click();  // no listener was added
        t.Frames(1);
        EXPECT_EQ(engine::SceneManager::ActiveScene(), "shop_compact");
    }
}

// The purchase road, as a player runs it: a fresh data folder, money, four steps to car 5,
// the buy, a restart; car 5 is owned and the money is what was left.
TEST(ShopTest, PurchaseSurvivesARestartOfTheGame) {
    const fs::path dir = fs::temp_directory_path() / ("slammed-shop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << "frames 1\n"
                                         "set state DataGame Result 50000\n"
                                         "click Next\nframes 1\nclick Next\nframes 1\n"
                                         "click Next\nframes 1\nclick Next\nframes 1\n"
                                         "print active Buy5\n"
                                         "click Buy5\nframes 2\n"
                                         "restart\nframes 2\n"
                                         "print pref Carro5\n"
                                         "print pref Dinheiro\n"
                                         "set state DataGame SelectionIndexCar 4\nframes 1\n"
                                         "print active Buy5\n"
                                         "print active Start\n";
    const std::string cmd = std::string(SLAMMED_BINARY) + " --headless --script - --scenes " +
                            test::FixturesDir() + " --scene shop_carros --data-dir " +
                            (dir / "data").string() + " < " + (dir / "script.txt").string() +
                            " > " + (dir / "out").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(dir / "out").rdbuf();
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out.str();
    const std::string want =
        "active Buy5 = true\n"
        "pref Carro5 = 1.0\n"
        "pref Dinheiro = 45500.0\n"
        "active Buy5 = false\n"
        "active Start = true\n";
    EXPECT_NE(out.str().find(want), std::string::npos) << out.str();
}

}  // namespace
