/*
 * Mirrors the shared total DataGame::Result to the preferences and the label each frame. Keys and
 * DINHEIROPOW change only that total, and the next Update saves and shows it.
 */
#include "economy/Dinheiro.h"

#include "engine/core/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Culture.h"
#include "state/DataGame.h"

namespace slammed {

namespace {

constexpr float kPayment = 35000.0f;
constexpr float kKeyBonus = 10000.0f;
constexpr float kKeyPenalty = -1000000.0f;

}  // namespace

void Dinheiro::Update() {
    // Saved before the label is touched: a scene without its label still keeps the money.
    static const std::string& key = KeyOf(DataGame::Keys(), DataGame::Result);
    engine::Prefs::SetFloat(key, DataGame::Result);
    MoneyUI->text = engine::Culture::Currency(DataGame::Result);
    // Read after the save and the label, so a change appears a frame later: 5000 plus "e" shows as
    // 15000 on the next frame.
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
