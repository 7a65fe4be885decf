#include "economy/Dinheiro.h"

#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Culture.h"
#include "state/DataGame.h"

namespace slammed {

namespace {

constexpr float kPayment = 35000.0f;
constexpr float kKeyBonus = 10000.0f;
constexpr float kKeyPenalty = -1000000.0f;

// The key the start-up load reads the money from, taken from the state's own table.
const std::string& MoneyKey() {
    static const std::string key = [] {
        for (const PrefKey& k : DataGame::Keys())
            for (const auto& f : k.fields)
                if (std::holds_alternative<float*>(f) && std::get<float*>(f) == &DataGame::Result)
                    return k.key;
        throw std::logic_error("DataGame::Result has no preference key");
    }();
    return key;
}

}  // namespace

void Dinheiro::Update() {
    // Saved before the label is touched: a scene without its label still keeps the money.
    engine::Prefs::SetFloat(MoneyKey(), DataGame::Result);
    MoneyUI->text = engine::Culture::Currency(DataGame::Result);
    if (engine::Input::GetKeyDown("e")) DataGame::Result += kKeyBonus;
    if (engine::Input::GetKeyDown("t")) DataGame::Result += kKeyPenalty;
}

void Dinheiro::DINHEIROPOW() {
    DataGame::Result += kPayment;
}

void Dinheiro::Describe(engine::TypeBuilder<Dinheiro>& t) {
    t.field("MoneyUI", &Dinheiro::MoneyUI).op("DINHEIROPOW", &Dinheiro::DINHEIROPOW);
}

}  // namespace slammed
