#include "state/DataGame1.h"

#include "engine/core/StaticState.h"
#include "state/KeyTable.h"

namespace slammed {

// The start-up load, in this order; note the "Usar" keys go Fixa, Baixa, Media, Original.
const std::vector<PrefKey>& DataGame1::Keys() {
    static const std::vector<PrefKey> table{
        {"ChaveKey", PrefKey::Float, {&ChaveKeyFloat}},
        {"Suspension", PrefKey::Float, {&SuspensionRear, &SuspensionFront}},
        {"WheelTransform", PrefKey::Int, {&RodasIndex}},
        {"SomObject", PrefKey::Int, {&IndexCaixas}},
        {"DinheiroVQX", PrefKey::Float, {&Result}},
        {"CashVQX", PrefKey::Float, {&Cash}},
        {"CarroVQX1", PrefKey::Float, {&Carro1Float}},
        {"CarroVQX2", PrefKey::Float, {&Carro2Float}},
        {"CarroVQX3", PrefKey::Float, {&Carro3Float}},
        {"CarroVQX4", PrefKey::Float, {&Carro4Float}},
        {"CarroVQX5", PrefKey::Float, {&Carro5Float}},
        {"CarroVQX6", PrefKey::Float, {&Carro6Float}},
        {"CarroVQX7", PrefKey::Float, {&Carro7Float}},
        {"SuspFixa", PrefKey::Float, {&FixaFloat}},
        {"SuspMedia", PrefKey::Float, {&MediaFloat}},
        {"SuspBaixa", PrefKey::Float, {&BaixaFloat}},
        {"SuspOriginal", PrefKey::Float, {&OriginalFloat}},
        {"UsarFixa", PrefKey::Float, {&UsarFixaFloat}},
        {"UsarBaixa", PrefKey::Float, {&UsarBaixaFloat}},
        {"UsarMedia", PrefKey::Float, {&UsarMediaFloat}},
        {"UsarOriginal", PrefKey::Float, {&UsarOriginalFloat}},
        {"Caixa1", PrefKey::Float, {&Caixa1Float}},
        {"Caixa2", PrefKey::Float, {&Caixa2Float}},
        {"Caixa3", PrefKey::Float, {&Caixa3Float}},
        {"Caixa4", PrefKey::Float, {&Caixa4Float}},
        {"Caixa5", PrefKey::Float, {&Caixa5Float}},
        {"Caixa6", PrefKey::Float, {&Caixa6Float}},
        {"Caixa7", PrefKey::Float, {&Caixa7Float}},
        {"Caixa8", PrefKey::Float, {&Caixa8Float}},
        {"UsarCaixa1", PrefKey::Float, {&UsarCaixa1Float}},
        {"UsarCaixa2", PrefKey::Float, {&UsarCaixa2Float}},
        {"UsarCaixa3", PrefKey::Float, {&UsarCaixa3Float}},
        {"UsarCaixa4", PrefKey::Float, {&UsarCaixa4Float}},
        {"UsarCaixa5", PrefKey::Float, {&UsarCaixa5Float}},
        {"UsarCaixa6", PrefKey::Float, {&UsarCaixa6Float}},
        {"UsarCaixa7", PrefKey::Float, {&UsarCaixa7Float}},
        {"UsarCaixa8", PrefKey::Float, {&UsarCaixa8Float}}};
    return table;
}

void DataGame1::Awake() { Datas = KeepOneDataObject(object()); }

void DataGame1::Start() { LoadOrInitialise(Keys()); }

void DataGame1::Describe(engine::TypeBuilder<DataGame1>& t) { t.field("Datas", &DataGame1::Datas); }

void DataGame1::RegisterStatics() {
    engine::StaticState::Register("DataGame1", {
        {"SuspensionRear", &SuspensionRear},
        {"SuspensionFront", &SuspensionFront},
        {"Result", &Result},
        {"RodasIndex", &RodasIndex},
        {"IndexCaixas", &IndexCaixas},
        {"SelectionIndexCar", &SelectionIndexCar},
        {"Carro1", &Carro1},
        {"Carro2", &Carro2},
        {"Carro3", &Carro3},
        {"Carro4", &Carro4},
        {"Carro5", &Carro5},
        {"Carro6", &Carro6},
        {"Carro7", &Carro7},
        {"Carro1Float", &Carro1Float},
        {"Carro2Float", &Carro2Float},
        {"Carro3Float", &Carro3Float},
        {"Carro4Float", &Carro4Float},
        {"Carro5Float", &Carro5Float},
        {"Carro6Float", &Carro6Float},
        {"Carro7Float", &Carro7Float},
        {"Fixa", &Fixa},
        {"Media", &Media},
        {"Baixa", &Baixa},
        {"Original", &Original},
        {"FixaFloat", &FixaFloat},
        {"MediaFloat", &MediaFloat},
        {"BaixaFloat", &BaixaFloat},
        {"OriginalFloat", &OriginalFloat},
        {"UsarFixa", &UsarFixa},
        {"UsarMedia", &UsarMedia},
        {"UsarBaixa", &UsarBaixa},
        {"UsarOriginal", &UsarOriginal},
        {"UsarFixaFloat", &UsarFixaFloat},
        {"UsarMediaFloat", &UsarMediaFloat},
        {"UsarBaixaFloat", &UsarBaixaFloat},
        {"UsarOriginalFloat", &UsarOriginalFloat},
        {"Caixa1", &Caixa1},
        {"Caixa2", &Caixa2},
        {"Caixa3", &Caixa3},
        {"Caixa4", &Caixa4},
        {"Caixa5", &Caixa5},
        {"Caixa6", &Caixa6},
        {"Caixa7", &Caixa7},
        {"Caixa8", &Caixa8},
        {"Caixa1Float", &Caixa1Float},
        {"Caixa2Float", &Caixa2Float},
        {"Caixa3Float", &Caixa3Float},
        {"Caixa4Float", &Caixa4Float},
        {"Caixa5Float", &Caixa5Float},
        {"Caixa6Float", &Caixa6Float},
        {"Caixa7Float", &Caixa7Float},
        {"Caixa8Float", &Caixa8Float},
        {"UsarCaixa1", &UsarCaixa1},
        {"UsarCaixa2", &UsarCaixa2},
        {"UsarCaixa3", &UsarCaixa3},
        {"UsarCaixa4", &UsarCaixa4},
        {"UsarCaixa5", &UsarCaixa5},
        {"UsarCaixa6", &UsarCaixa6},
        {"UsarCaixa7", &UsarCaixa7},
        {"UsarCaixa8", &UsarCaixa8},
        {"UsarCaixa1Float", &UsarCaixa1Float},
        {"UsarCaixa2Float", &UsarCaixa2Float},
        {"UsarCaixa3Float", &UsarCaixa3Float},
        {"UsarCaixa4Float", &UsarCaixa4Float},
        {"UsarCaixa5Float", &UsarCaixa5Float},
        {"UsarCaixa6Float", &UsarCaixa6Float},
        {"UsarCaixa7Float", &UsarCaixa7Float},
        {"UsarCaixa8Float", &UsarCaixa8Float},
        {"ChaveKey", &ChaveKey},
        {"ChaveKeyFloat", &ChaveKeyFloat},
        {"Cash", &Cash}});
}

}  // namespace slammed
