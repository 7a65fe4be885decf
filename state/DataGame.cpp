#include "state/DataGame.h"

#include <array>

#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "state/KeyTable.h"

namespace slammed {

namespace {
std::size_t Checked(int n) {
    const auto i = static_cast<std::size_t>(n - 1);
    if (i >= 30) throw engine::IndexOutOfRange(i, 30);
    return i;
}
}  // namespace

bool& DataGame::CarroOwned(int n) {
    static const std::array<bool*, 30> fields{
        &Carro1,  &Carro2,  &Carro3,  &Carro4,  &Carro5,  &Carro6,  &Carro7,  &Carro8,
        &Carro9,  &Carro10, &Carro11, &Carro12, &Carro13, &Carro14, &Carro15, &Carro16,
        &Carro17, &Carro18, &Carro19, &Carro20, &Carro21, &Carro22, &Carro23, &Carro24,
        &Carro25, &Carro26, &Carro27, &Carro28, &Carro29, &Carro30};
    return *fields[Checked(n)];
}

float& DataGame::CarroSaved(int n) {
    static const std::array<float*, 30> fields{
        &Carro1Float,  &Carro2Float,  &Carro3Float,  &Carro4Float,  &Carro5Float,  &Carro6Float,
        &Carro7Float,  &Carro8Float,  &Carro9Float,  &Carro10Float, &Carro11Float, &Carro12Float,
        &Carro13Float, &Carro14Float, &Carro15Float, &Carro16Float, &Carro17Float, &Carro18Float,
        &Carro19Float, &Carro20Float, &Carro21Float, &Carro22Float, &Carro23Float, &Carro24Float,
        &Carro25Float, &Carro26Float, &Carro27Float, &Carro28Float, &Carro29Float, &Carro30Float};
    return *fields[Checked(n)];
}

// The start-up load, in this order. "SuspensionCar" feeds both suspension fields, and when
// absent is written from both, so the key ends up holding SuspensionFront.
const std::vector<PrefKey>& DataGame::Keys() {
    static const std::vector<PrefKey> table{
        {"SuspensionCar", PrefKey::Float, {&SuspensionRear, &SuspensionFront}},
        {"WheelTransform", PrefKey::Int, {&RodasIndex}},
        {"SomObject", PrefKey::Int, {&IndexCaixas}},
        {"Dinheiro", PrefKey::Float, {&Result}},
        {"Carro", PrefKey::Float, {&CarroFloat}},
        {"Carro1", PrefKey::Float, {&Carro1Float}},
        {"Carro2", PrefKey::Float, {&Carro2Float}},
        {"Carro3", PrefKey::Float, {&Carro3Float}},
        {"Carro4", PrefKey::Float, {&Carro4Float}},
        {"Carro5", PrefKey::Float, {&Carro5Float}},
        {"Carro6", PrefKey::Float, {&Carro6Float}},
        {"Carro7", PrefKey::Float, {&Carro7Float}},
        {"Carro8", PrefKey::Float, {&Carro8Float}},
        {"Carro9", PrefKey::Float, {&Carro9Float}},
        {"Carro10", PrefKey::Float, {&Carro10Float}},
        {"Carro11", PrefKey::Float, {&Carro11Float}},
        {"Carro12", PrefKey::Float, {&Carro12Float}},
        {"Carro13", PrefKey::Float, {&Carro13Float}},
        {"Carro14", PrefKey::Float, {&Carro14Float}}};
    return table;
}

void DataGame::Describe(engine::TypeBuilder<DataGame>& t) {
    t.field("Datas", &DataGame::Datas);
}

void DataGame::RegisterStatics() {
    engine::StaticState::Register("DataGame", {{"SuspensionRear", &SuspensionRear},
                                               {"SuspensionFront", &SuspensionFront},
                                               {"Result", &Result},
                                               {"RodasIndex", &RodasIndex},
                                               {"IndexCaixas", &IndexCaixas},
                                               {"SelectionIndexCar", &SelectionIndexCar},
                                               {"Carro", &Carro},
                                               {"Carro1", &Carro1},
                                               {"Carro2", &Carro2},
                                               {"Carro3", &Carro3},
                                               {"Carro4", &Carro4},
                                               {"Carro5", &Carro5},
                                               {"Carro6", &Carro6},
                                               {"Carro7", &Carro7},
                                               {"Carro8", &Carro8},
                                               {"Carro9", &Carro9},
                                               {"Carro10", &Carro10},
                                               {"Carro11", &Carro11},
                                               {"Carro12", &Carro12},
                                               {"Carro13", &Carro13},
                                               {"Carro14", &Carro14},
                                               {"Carro15", &Carro15},
                                               {"Carro16", &Carro16},
                                               {"Carro17", &Carro17},
                                               {"Carro18", &Carro18},
                                               {"Carro19", &Carro19},
                                               {"Carro20", &Carro20},
                                               {"Carro21", &Carro21},
                                               {"Carro22", &Carro22},
                                               {"Carro23", &Carro23},
                                               {"Carro24", &Carro24},
                                               {"Carro25", &Carro25},
                                               {"Carro26", &Carro26},
                                               {"Carro27", &Carro27},
                                               {"Carro28", &Carro28},
                                               {"Carro29", &Carro29},
                                               {"Carro30", &Carro30},
                                               {"CarroFloat", &CarroFloat},
                                               {"Carro1Float", &Carro1Float},
                                               {"Carro2Float", &Carro2Float},
                                               {"Carro3Float", &Carro3Float},
                                               {"Carro4Float", &Carro4Float},
                                               {"Carro5Float", &Carro5Float},
                                               {"Carro6Float", &Carro6Float},
                                               {"Carro7Float", &Carro7Float},
                                               {"Carro8Float", &Carro8Float},
                                               {"Carro9Float", &Carro9Float},
                                               {"Carro10Float", &Carro10Float},
                                               {"Carro11Float", &Carro11Float},
                                               {"Carro12Float", &Carro12Float},
                                               {"Carro13Float", &Carro13Float},
                                               {"Carro14Float", &Carro14Float},
                                               {"Carro15Float", &Carro15Float},
                                               {"Carro16Float", &Carro16Float},
                                               {"Carro17Float", &Carro17Float},
                                               {"Carro18Float", &Carro18Float},
                                               {"Carro19Float", &Carro19Float},
                                               {"Carro20Float", &Carro20Float},
                                               {"Carro21Float", &Carro21Float},
                                               {"Carro22Float", &Carro22Float},
                                               {"Carro23Float", &Carro23Float},
                                               {"Carro24Float", &Carro24Float},
                                               {"Carro25Float", &Carro25Float},
                                               {"Carro26Float", &Carro26Float},
                                               {"Carro27Float", &Carro27Float},
                                               {"Carro28Float", &Carro28Float},
                                               {"Carro29Float", &Carro29Float},
                                               {"Carro30Float", &Carro30Float}});
}

}  // namespace slammed
