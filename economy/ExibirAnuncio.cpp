/*
 * Passes show requests to the installed VideoAds and turns the result that comes back into flags.
 * Both show methods attach the same callback, which leads to HandleShowResult. Ganho, Pulado and
 * Falha are only ever set here, so they keep their value from one video to the next, while
 * Finished is cleared by each request.
 */
#include "economy/ExibirAnuncio.h"

#include <optional>

#include "engine/core/Log.h"

namespace slammed {

namespace {
const std::string kRewardedPlacement = "rewardedVideo";
}

void ExibirAnuncio::Awake() {
    engine::ads::VideoAds::Current().Initialize(gameID, false);
}

// The result may come after this component is gone (a scene change during the video).
engine::ads::ShowOptions ExibirAnuncio::Options() {
    engine::ads::ShowOptions o;
    o.resultCallback = [self = engine::Ref<ExibirAnuncio>(this)](engine::ads::ShowResult r) {
        if (ExibirAnuncio* e = self.get()) e->HandleShowResult(r);
    };
    return o;
}

void ExibirAnuncio::ShowAdRewardedVideo() {
    auto& network = engine::ads::VideoAds::Current();
    if (network.IsReady(kRewardedPlacement)) network.Show(kRewardedPlacement, Options());
    // Cleared even when no video was ready. The network reports its result later than Show, so
    // this does not wipe the result of the video just started.
    Finished = false;
    Rewarded = true;
    Rewarded1 = true;
}

void ExibirAnuncio::ShowAd(std::string zone) {
    // An empty zone becomes "no placement", which asks the network for its default one.
    const std::optional<std::string> placement =
        zone.empty() ? std::nullopt : std::optional<std::string>(std::move(zone));
    auto& network = engine::ads::VideoAds::Current();
    if (network.IsReady(placement)) network.Show(placement, Options());
    Finished = false;
}

void ExibirAnuncio::HandleShowResult(engine::ads::ShowResult result) {
    switch (result) {
        case engine::ads::ShowResult::Failed:
            engine::Log("I swear this has never happened to me before");
            Falha = true;
            // A failed video withdraws the pending reward; ShowAdRewardedVideo sets it again on
            // its next call.
            if (Rewarded) Rewarded1 = false;
            break;
        case engine::ads::ShowResult::Skipped:
            engine::Log("Ad skipped. Son, I am dissapointed in you");
            Pulado = true;
            if (Rewarded) Rewarded1 = false;
            break;
        case engine::ads::ShowResult::Finished:
            Finished = true;
            // Ganho needs a reward still pending, so a video that ends after a withdrawn reward
            // sets only Finished.
            if (Rewarded1) Ganho = true;
            engine::Log("Ad Finished. Rewarding player...");
            break;
        default:
            break;
    }
}

void ExibirAnuncio::Describe(engine::TypeBuilder<ExibirAnuncio>& t) {
    t.field("gameID", &ExibirAnuncio::gameID)
        .field("Finished", &ExibirAnuncio::Finished)
        .field("Ganho", &ExibirAnuncio::Ganho)
        .field("Pulado", &ExibirAnuncio::Pulado)
        .field("Falha", &ExibirAnuncio::Falha)
        .field("Rewarded", &ExibirAnuncio::Rewarded)
        .field("Rewarded1", &ExibirAnuncio::Rewarded1)
        .op("ShowAdRewardedVideo", &ExibirAnuncio::ShowAdRewardedVideo)
        .op("ShowAd", &ExibirAnuncio::ShowAd);
}

}  // namespace slammed
