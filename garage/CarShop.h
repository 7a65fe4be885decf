#pragma once
// A car shop: the player steps through the cars with the next and previous buttons, buys the
// car on show with its buy button, and starts the scene named for it. Index, money and
// ownership live in DataGame, so every shop sees the same cars owned. Each frame re-applies
// everything: car 1 owned, the saved keys, the model on show, the buttons and the price.
//
// A shop is three layers, so its fields are declared in the order of its data table:
// CarShopBase (the fields up to Cenas), the shop's own price fields (Prices), and CarShop
// (the rest and the behaviour). Prices provides PriceFields(), kRules and SavedKeys().
#include <cfloat>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Culture.h"
#include "engine/ui/Text.h"
#include "state/DataGame.h"
#include "state/KeyTable.h"

namespace slammed {

// What differs between shops besides their prices.
struct ShopRules {
    int buyable;     // cars 1..buyable have a price and a buy operation
    int flagged;     // cars 1..flagged get their owned flag derived
    int ownedShown;  // cars 1..ownedShown hide their buy button when owned
    int startable;   // shop indices 0..startable-1 have a scene
};

class CarShopBase : public engine::Component {
public:
    engine::Ref<engine::Object> BotaoProximo;
    engine::Ref<engine::Object> BotaoAnterior;
    engine::Array<engine::Ref<engine::Object>> Veiculos;
    engine::Array<engine::Ref<engine::Object>> BotoesComprar;
    engine::Array<engine::Ref<engine::Object>> DinheiroInsuficiente;
    engine::Array<engine::Ref<engine::Object>> DesejaComprar;  // kept for the scenes; unread
    engine::Array<std::string> Cenas;
};

namespace shop {

// The keys cars 1..count are saved under, taken from a state table: the key that loads each
// car's Carro<N>Float field of that table.
std::vector<std::string> CarKeys(const std::vector<PrefKey>& keys,
                                 const std::vector<StaticRow>& rows, int count);
// "Carro1".."Carro14" and "CarroVQX1".."CarroVQX7".
const std::vector<std::string>& CarrosKeys();
const std::vector<std::string>& CompactKeys();

// The refresh's passes, in the order they run.
void OwnCarOneAndRestore();
void SaveOwnership(const std::vector<std::string>& keys);
void ShowSelectedModel(engine::Array<engine::Ref<engine::Object>>& models);
void DeriveOwnedFlags(int cars);
// Whether the car on show has a buy button here; if so it alone is shown.
bool ShowBuyButton(engine::Array<engine::Ref<engine::Object>>& buttons, int buyable);
void HideOwnedCars(engine::Array<engine::Ref<engine::Object>>& buttons, engine::Object& start,
                   int cars);

// The car and the money that paid for it are saved in the same frame, so no restart can
// keep one without the other, with or without a money display in the scene.
void SavePurchase(const std::string& carKey, int car);

bool Owned(int car);
std::string PriceName(std::size_t index);  // "ValorCarros", "ValorCarros1", ...

}  // namespace shop

template <class Prices>
class CarShop : public Prices {
public:
    engine::Ref<engine::Object> BotaoComecar;
    float QuantidadeVeiculos = 0;
    engine::Ref<engine::Text> ValorVeiculos;

    void Start() override;
    void Update() override;

    void Proximo();
    void Anterior();
    // Buys car `car` (from 1) when the money suffices, else shows its notice. An owned car
    // costs nothing again: a second press, or a second buy in one frame, charges nothing.
    void Comprar(int car);
    template <int Car>
    void ComprarVeiculo() {
        Comprar(Car);
    }
    // Loads the scene of the car on show; registered on the start button, not bindable.
    void Comecar();
    void FecharDinheiroInsuficiente();

    float Price(int index) const { return this->*Prices::PriceFields()[index]; }

    template <class Self>
    static void Describe(engine::TypeBuilder<Self>& t);

private:
    template <class Self, int... I>
    static void DescribeBuys(engine::TypeBuilder<Self>& t, std::integer_sequence<int, I...>) {
        (t.op("ComprarVeiculo" + std::to_string(I + 1), &CarShop::template ComprarVeiculo<I + 1>),
         ...);
    }
};

template <class Prices>
void CarShop<Prices>::Start() {
    auto* button = BotaoComecar->template GetComponent<engine::Button>();
    if (!button) throw engine::MissingReference("Button on BotaoComeçar");
    // By handle: a listener outliving this shop finds it missing instead of dangling.
    engine::Ref<CarShop> self(this);
    button->AddListener([self] { self->Comecar(); });
}

template <class Prices>
void CarShop<Prices>::Update() {
    constexpr ShopRules rules = Prices::kRules;
    shop::OwnCarOneAndRestore();
    shop::SaveOwnership(Prices::SavedKeys());
    shop::ShowSelectedModel(this->Veiculos);
    const int index = DataGame::SelectionIndexCar;
    this->BotaoAnterior->SetActive(index != 0);
    this->BotaoProximo->SetActive(static_cast<float>(index) != QuantidadeVeiculos);
    shop::DeriveOwnedFlags(rules.flagged);
    if (shop::ShowBuyButton(this->BotoesComprar, rules.buyable))
        ValorVeiculos->text = engine::Culture::General(Price(index));
    else
        ValorVeiculos->text.clear();  // no price for a car that is not sold here
    shop::HideOwnedCars(this->BotoesComprar, *BotaoComecar, rules.ownedShown);
}

template <class Prices>
void CarShop<Prices>::Proximo() {
    DataGame::SelectionIndexCar += 1;
}

template <class Prices>
void CarShop<Prices>::Anterior() {
    DataGame::SelectionIndexCar -= 1;
}

template <class Prices>
void CarShop<Prices>::Comprar(int car) {
    if (shop::Owned(car)) return;
    const float price = Price(car - 1);
    if (DataGame::Result >= price) {
        DataGame::Result -= price;
        DataGame::CarroSaved(car) = 1.0f;
        shop::SavePurchase(Prices::SavedKeys()[car - 1], car);
    } else {
        this->DinheiroInsuficiente[car - 1]->SetActive(true);
    }
}

template <class Prices>
void CarShop<Prices>::Comecar() {
    const int index = DataGame::SelectionIndexCar;
    if (index < 0 || index >= Prices::kRules.startable) return;
    engine::SceneManager::LoadScene(this->Cenas[index]);
}

template <class Prices>
void CarShop<Prices>::FecharDinheiroInsuficiente() {
    for (auto& notice : this->DinheiroInsuficiente)
        if (engine::Object* o = notice.get()) o->SetActive(false);
}

template <class Prices>
template <class Self>
void CarShop<Prices>::Describe(engine::TypeBuilder<Self>& t) {
    t.field("BotaoProximo", &CarShopBase::BotaoProximo)
        .field("BotaoAnterior", &CarShopBase::BotaoAnterior)
        .field("Veiculos", &CarShopBase::Veiculos)
        .field("BotoesComprar", &CarShopBase::BotoesComprar)
        .field("DinheiroInsuficiente", &CarShopBase::DinheiroInsuficiente)
        .field("DesejaComprar", &CarShopBase::DesejaComprar)
        .field("Cenas", &CarShopBase::Cenas);
    // A negative price would pay the player for buying.
    const auto prices = Prices::PriceFields();
    for (std::size_t i = 0; i < prices.size(); ++i)
        t.field(shop::PriceName(i), prices[i]).range(0, FLT_MAX);
    t.field("BotaoComeçar", &CarShop::BotaoComecar)
        .field("QuantidadeVeiculos", &CarShop::QuantidadeVeiculos)
        .field("ValorVeiculos", &CarShop::ValorVeiculos);
    t.op("Proximo", &CarShop::Proximo).op("Anterior", &CarShop::Anterior);
    DescribeBuys(t, std::make_integer_sequence<int, Prices::kRules.buyable>{});
    t.op("FecharDinheiroInsuficiente", &CarShop::FecharDinheiroInsuficiente);
}

}  // namespace slammed
