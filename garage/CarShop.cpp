#include "garage/CarShop.h"

#include "engine/prefs/PreferenceStore.h"
#include "state/DataGame1.h"

namespace slammed::shop {

std::vector<std::string> CarKeys(const std::vector<PrefKey>& keys,
                                 const std::vector<StaticRow>& rows, int count) {
    std::vector<std::string> out;
    for (float* field : NumberedFields<float>(rows, "Carro", "Float", count))
        out.push_back(KeyOf(keys, *field));
    return out;
}

const std::vector<std::string>& CarrosKeys() {
    static const std::vector<std::string> keys = CarKeys(DataGame::Keys(), DataGame::Fields(), 14);
    return keys;
}

const std::vector<std::string>& CompactKeys() {
    static const std::vector<std::string> keys = CarKeys(DataGame1::Keys(), DataGame1::Fields(), 7);
    return keys;
}

void OwnCarOneAndRestore() {
    DataGame::Carro1Float = 1.0f;
    // The compact shop's purchases live only under its own keys, which the start-up load does
    // not put into DataGame; taken back here, before any shop saves over them.
    const auto& compact = CompactKeys();
    for (std::size_t i = 0; i < compact.size(); ++i)
        if (engine::Prefs::HasKey(compact[i]) && engine::Prefs::GetFloat(compact[i]) == 1.0f)
            DataGame::CarroSaved(static_cast<int>(i) + 1) = 1.0f;
}

void SaveOwnership(const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        engine::Prefs::SetFloat(keys[i], DataGame::CarroSaved(static_cast<int>(i) + 1));
}

void ShowSelectedModel(engine::Array<engine::Ref<engine::Object>>& models) {
    if (models.empty()) return;
    const int selected = DataGame::SelectionIndexCar;
    engine::Object& shown = *models[selected];
    // The model on show stays active rather than going off and on each frame, which would
    // restart what runs on it.
    for (int i = 0; i < models.Length(); ++i)
        if (i != selected) models[i]->SetActive(false);
    shown.SetActive(true);
}

void DeriveOwnedFlags(int cars) {
    for (int car = 1; car <= cars; ++car)
        if (DataGame::CarroSaved(car) == 1.0f) DataGame::CarroOwned(car) = true;
}

bool ShowBuyButton(engine::Array<engine::Ref<engine::Object>>& buttons, int buyable) {
    const int index = DataGame::SelectionIndexCar;
    const bool sold = index >= 0 && index < buyable;
    // Off the cars sold here every buy button goes, or one would charge for another car.
    for (int i = 0; i < buyable; ++i) buttons[i]->SetActive(sold && i == index);
    return sold;
}

void HideOwnedCars(engine::Array<engine::Ref<engine::Object>>& buttons, engine::Object& start,
                   int cars) {
    for (int car = 1; car <= cars; ++car) {
        if (!DataGame::CarroOwned(car)) continue;
        start.SetActive(true);
        buttons[car - 1]->SetActive(false);
    }
}

void SavePurchase(const std::string& carKey, int car) {
    static const std::string& money = KeyOf(DataGame::Keys(), DataGame::Result);
    engine::Prefs::SetFloat(carKey, DataGame::CarroSaved(car));
    engine::Prefs::SetFloat(money, DataGame::Result);
}

bool Owned(int car) {
    return DataGame::CarroSaved(car) == 1.0f || DataGame::CarroOwned(car);
}

std::string PriceName(std::size_t index) {
    return index == 0 ? "ValorCarros" : "ValorCarros" + std::to_string(index);
}

}  // namespace slammed::shop
