// The show scene around the car: the loading overlay gives way to the controls, the scenery
// far from the car is switched off, the drone's marker flashes once and goes, and one press of
// the paint button puts a downloaded skin on every painted panel of the spawned car.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/Network.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "state/DataGame.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace {

const char* const kPainted[] = {
    "Carroceria",        "Teto", "PortaEsquerda", "PortaDireita", "PortaAtrasEsquerda",
    "PortaAtrasDireita", "Capo", "PortaMala"};

TEST(ShowStageTest, OverlayCullAndTheDronesOneFlash) {
    test::TestWorld t;
    engine::PhysicsWorld::Install(t.world());
    t.Load("Exibicao");
    t.Frames(2);
    EXPECT_TRUE(t.Find("Carregando")->activeInHierarchy());
    EXPECT_FALSE(t.Find("Conteudo")->activeInHierarchy()) << "the controls wait for the overlay";
    EXPECT_TRUE(t.Find("Poste1")->activeSelf());
    EXPECT_FALSE(t.Find("Predio1")->activeSelf()) << "beyond the cull distance from the car";

    auto* flash = t.Get<engine::Image>("Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->enabled());
    int flashed = 0;
    for (int i = 0; i < 12 * 60; ++i) {
        t.Frames(1);
        flashed += flash->enabled();
    }
    // No ad network fills here: the overlay ends on its 5 s wait.
    EXPECT_FALSE(t.Find("Carregando")->activeInHierarchy());
    EXPECT_TRUE(t.Find("Conteudo")->activeInHierarchy());
    EXPECT_GT(flashed, 10) << "the drone passed the marker";
    EXPECT_LT(flashed, 30) << "once, for its 0.3 s";
    EXPECT_EQ(t.Find("Marcador"), nullptr) << "gone once its click has played";
    EXPECT_TRUE(t.Log().empty());
}

void Append(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<char*>(data), std::size_t(size));
}

TEST(ShowStageTest, OnePressSkinsEveryPaintedPanel) {
    std::string png;
    const unsigned char px[4 * 4 * 3] = {200, 30, 30};
    stbi_write_png_to_func(Append, &png, 4, 4, 3, px, 12);
    test::LoopbackServer server;
    server.Serve("/skin.png", test::Ok(png));
    engine::Network::ForceInterfaceUp(true);

    test::TestWorld t;
    slammed::DataGame::SelectionIndexCar = 4;  // the white pickup
    t.Load("Exibicao");
    t.Frames(6 * 60);  // past the loading overlay
    t.Get<engine::InputField>("Endereco")->text = server.Url("/skin.png");
    ASSERT_TRUE(t.Get<engine::Button>("Aplicar")->Click());
    for (int i = 0; i < 5000 && server.Requests().empty(); ++i) {
        t.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto skinned = [&] {
        for (const char* part : kPainted) {
            engine::Material* m = t.Get<engine::MeshRenderer>(part)->materialFor(0);
            const engine::Texture* tex = m ? m->GetTexture("_MainTex") : nullptr;
            if (!tex || tex->width() != 4) return false;
        }
        return true;
    };
    for (int i = 0; i < 5000 && !skinned(); ++i) {
        t.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(skinned());
    EXPECT_EQ(server.Requests().size(), 1u) << "one download serves every panel";
    engine::Network::ForceInterfaceUp(std::nullopt);
}

}  // namespace
