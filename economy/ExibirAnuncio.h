#pragma once
// Shows videos of the second ad network and records how each one it showed ended, in flags
// that other components read (the pretend loading overlay ends on Finished or Pulado).
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/ads/Ads.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace slammed {

class ExibirAnuncio : public engine::Component {
public:
    std::string gameID = engine::ads::AdSettings::Current().gameId;
    bool Finished = false;
    bool Ganho = false;
    bool Pulado = false;
    bool Falha = false;
    bool Rewarded = false;
    bool Rewarded1 = false;

    void Awake() override;

    void ShowAdRewardedVideo();
    void ShowAd(std::string zone);
    void HandleShowResult(engine::ads::ShowResult result);

    static void Describe(engine::TypeBuilder<ExibirAnuncio>& t);

private:
    engine::ads::ShowOptions Options();
};

}  // namespace slammed
