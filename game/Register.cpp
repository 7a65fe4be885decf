/*
 * Makes the game's component classes known to the engine by name, then registers the static state
 * of the classes that keep some. It belongs to process start-up: the registry is a single shared
 * instance and has to be filled before content naming these types is created.
 */
#include "game/Register.h"

#include "accessories/Abafador.h"
#include "accessories/Leds.h"
#include "accessories/Panel.h"
#include "economy/AdmobAds.h"
#include "economy/AnuncioConfig.h"
#include "economy/CONTADOR.h"
#include "economy/CarregamentoFalso.h"
#include "economy/Contagem.h"
#include "economy/Dinheiro.h"
#include "economy/Distancia.h"
#include "economy/ExibirAnuncio.h"
#include "engine/core/Registry.h"
#include "garage/Rotacao.h"
#include "garage/RotacaoCarro.h"
#include "garage/SaveSuspension.h"
#include "garage/SelecaoRodas.h"
#include "garage/SelectionCaixas.h"
#include "garage/SelectionCar.h"
#include "garage/SelectionCarros.h"
#include "garage/SpawnCar.h"
#include "garage/SuspAr.h"
#include "garage/TesteSuspUI.h"
#include "garage/selecao.h"
#include "presentation/AudioSourceGetSpectrumDataExample.h"
#include "presentation/Efeito.h"
#include "presentation/Graficos.h"
#include "presentation/Otimizacao.h"
#include "presentation/Sombras.h"
#include "presentation/URL_texture.h"
#include "sceneflow/LOAD.h"
#include "sceneflow/LevelLoader.h"
#include "sceneflow/Menu.h"
#include "sceneflow/OpenBrowser.h"
#include "state/DataGame.h"
#include "state/DataGame1.h"

namespace slammed {

void RegisterGameTypes() {
    engine::Registry& r = engine::Registry::instance();
    // The name is a plain string apart from the class, so renaming the class alone leaves the
    // registered name as it was.
    r.Add<DataGame>("DataGame");
    r.Add<DataGame1>("DataGame1");
    r.Add<LOAD>("LOAD");
    r.Add<Menu>("Menu");
    r.Add<LevelLoader>("LevelLoader");
    r.Add<OpenBrowser>("OpenBrowser");
    r.Add<SpawnCar>("SpawnCar");
    r.Add<Rotacao>("Rotacao");
    r.Add<RotacaoCarro>("RotacaoCarro");
    r.Add<Dinheiro>("Dinheiro");
    r.Add<Distancia>("Distancia");
    r.Add<Contagem>("Contagem");
    r.Add<CONTADOR>("CONTADOR");
    r.Add<AdmobAds>("AdmobAds");
    r.Add<ExibirAnuncio>("ExibirAnuncio");
    r.Add<AnuncioConfig>("AnuncioConfig");
    r.Add<CarregamentoFalso>("CarregamentoFalso");
    r.Add<SelectionCarros>("SelectionCarros");
    r.Add<SelectionCar>("SelectionCar");
    // Both the class and its name are spelled with "ç", unlike the header; "SelecaoRodas" would be
    // a different string.
    r.Add<SeleçaoRodas>("SeleçaoRodas");
    r.Add<SelectionCaixas>("SelectionCaixas");
    r.Add<selecao>("selecao");
    r.Add<SaveSuspension>("SaveSuspension");
    r.Add<SuspAr>("SuspAr");
    r.Add<URL_texture>("URL_texture");
    r.Add<Graficos>("Graficos");
    r.Add<Sombras>("Sombras");
    r.Add<Otimizacao>("Otimizacao");
    r.Add<Efeito>("Efeito");
    r.Add<AudioSourceGetSpectrumDataExample>("AudioSourceGetSpectrumDataExample");
    // Add runs first, as the argument, and the type description it returns is then extended with
    // the records.
    TesteSuspUI::DescribeRecords(r.Add<TesteSuspUI>("TesteSuspUI"));
    // The six types from here to CAPO have no header of their own name among the includes.
    r.Add<PORTAESQUERDA>("PORTAESQUERDA");
    r.Add<PORTADIREITA>("PORTADIREITA");
    r.Add<PORTAATRASESQUERDA>("PORTAATRASESQUERDA");
    r.Add<PORTAATRASDIREITA>("PORTAATRASDIREITA");
    r.Add<PortaMalaUno>("PortaMalaUno");
    r.Add<CAPO>("CAPO");
    r.Add<Leds>("Leds");
    r.Add<Abafador>("Abafador");
    // Static fields outlive a world, so values such as the player's money would carry over into
    // the next one unless they are on the reset list.
    DataGame::RegisterStatics();
    DataGame1::RegisterStatics();
    AdmobAds::RegisterStatics();
}

}  // namespace slammed
