#include "economy/AnuncioConfig.h"

#include "economy/ExibirAnuncio.h"
#include "engine/ads/Ads.h"

namespace slammed {

void AnuncioConfig::Start() {
    auto* prompt = object().GetComponent<ExibirAnuncio>();
    if (!prompt) return;
    // ExibirAnuncio initialised the network already; this second time is harmless.
    engine::ads::VideoAds::Current().Initialize(prompt->gameID, false);
    StartCoroutine(ShowAdWhenReady());
}

// No time limit: it asks every frame until a video is ready or the scene ends.
engine::Routine AnuncioConfig::ShowAdWhenReady() {
    while (!engine::ads::VideoAds::Current().IsReady()) co_await engine::NextFrame{};
    engine::ads::VideoAds::Current().Show();
}

void AnuncioConfig::Describe(engine::TypeBuilder<AnuncioConfig>&) {}

}  // namespace slammed
