#pragma once
// The extended game state: a second data-object component with its own static copies of
// the basic state and a larger set of saved values (a second money value, seven cars under
// their own keys, suspension settings, sound boxes, a key flag). It keeps one data object
// alive and loads or initialises its keys exactly as DataGame does.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"
#include "state/DataObject.h"
#include "state/KeyTable.h"

// Every static field, in declaration order: X(type, name, preference key or nullptr when never
// saved, the key's place in the start-up load). Saved games hold these keys with these types:
// add rows, never rename or retype a saved one. The "Usar" suspension keys load
// Fixa, Baixa, Media, Original.
#define SLAMMED_DATAGAME1_FIELDS(X)                  \
    X(float, SuspensionRear, "Suspension", 2)        \
    X(float, SuspensionFront, "Suspension", 2)       \
    X(float, Result, "DinheiroVQX", 5)               \
    X(std::int32_t, RodasIndex, "WheelTransform", 3) \
    X(std::int32_t, IndexCaixas, "SomObject", 4)     \
    X(std::int32_t, SelectionIndexCar, nullptr, 0)   \
    X(bool, Carro1, nullptr, 0)                      \
    X(bool, Carro2, nullptr, 0)                      \
    X(bool, Carro3, nullptr, 0)                      \
    X(bool, Carro4, nullptr, 0)                      \
    X(bool, Carro5, nullptr, 0)                      \
    X(bool, Carro6, nullptr, 0)                      \
    X(bool, Carro7, nullptr, 0)                      \
    X(float, Carro1Float, "CarroVQX1", 7)            \
    X(float, Carro2Float, "CarroVQX2", 8)            \
    X(float, Carro3Float, "CarroVQX3", 9)            \
    X(float, Carro4Float, "CarroVQX4", 10)           \
    X(float, Carro5Float, "CarroVQX5", 11)           \
    X(float, Carro6Float, "CarroVQX6", 12)           \
    X(float, Carro7Float, "CarroVQX7", 13)           \
    X(bool, Fixa, nullptr, 0)                        \
    X(bool, Media, nullptr, 0)                       \
    X(bool, Baixa, nullptr, 0)                       \
    X(bool, Original, nullptr, 0)                    \
    X(float, FixaFloat, "SuspFixa", 14)              \
    X(float, MediaFloat, "SuspMedia", 15)            \
    X(float, BaixaFloat, "SuspBaixa", 16)            \
    X(float, OriginalFloat, "SuspOriginal", 17)      \
    X(bool, UsarFixa, nullptr, 0)                    \
    X(bool, UsarMedia, nullptr, 0)                   \
    X(bool, UsarBaixa, nullptr, 0)                   \
    X(bool, UsarOriginal, nullptr, 0)                \
    X(float, UsarFixaFloat, "UsarFixa", 18)          \
    X(float, UsarMediaFloat, "UsarMedia", 20)        \
    X(float, UsarBaixaFloat, "UsarBaixa", 19)        \
    X(float, UsarOriginalFloat, "UsarOriginal", 21)  \
    X(bool, Caixa1, nullptr, 0)                      \
    X(bool, Caixa2, nullptr, 0)                      \
    X(bool, Caixa3, nullptr, 0)                      \
    X(bool, Caixa4, nullptr, 0)                      \
    X(bool, Caixa5, nullptr, 0)                      \
    X(bool, Caixa6, nullptr, 0)                      \
    X(bool, Caixa7, nullptr, 0)                      \
    X(bool, Caixa8, nullptr, 0)                      \
    X(float, Caixa1Float, "Caixa1", 22)              \
    X(float, Caixa2Float, "Caixa2", 23)              \
    X(float, Caixa3Float, "Caixa3", 24)              \
    X(float, Caixa4Float, "Caixa4", 25)              \
    X(float, Caixa5Float, "Caixa5", 26)              \
    X(float, Caixa6Float, "Caixa6", 27)              \
    X(float, Caixa7Float, "Caixa7", 28)              \
    X(float, Caixa8Float, "Caixa8", 29)              \
    X(bool, UsarCaixa1, nullptr, 0)                  \
    X(bool, UsarCaixa2, nullptr, 0)                  \
    X(bool, UsarCaixa3, nullptr, 0)                  \
    X(bool, UsarCaixa4, nullptr, 0)                  \
    X(bool, UsarCaixa5, nullptr, 0)                  \
    X(bool, UsarCaixa6, nullptr, 0)                  \
    X(bool, UsarCaixa7, nullptr, 0)                  \
    X(bool, UsarCaixa8, nullptr, 0)                  \
    X(float, UsarCaixa1Float, "UsarCaixa1", 30)      \
    X(float, UsarCaixa2Float, "UsarCaixa2", 31)      \
    X(float, UsarCaixa3Float, "UsarCaixa3", 32)      \
    X(float, UsarCaixa4Float, "UsarCaixa4", 33)      \
    X(float, UsarCaixa5Float, "UsarCaixa5", 34)      \
    X(float, UsarCaixa6Float, "UsarCaixa6", 35)      \
    X(float, UsarCaixa7Float, "UsarCaixa7", 36)      \
    X(float, UsarCaixa8Float, "UsarCaixa8", 37)      \
    X(bool, ChaveKey, nullptr, 0)                    \
    X(float, ChaveKeyFloat, "ChaveKey", 1)           \
    X(float, Cash, "CashVQX", 6)

namespace slammed {

class DataGame1 : public DataObject<DataGame1> {
public:
    SLAMMED_DATAGAME1_FIELDS(SLAMMED_STATIC_FIELD)

    static const std::vector<StaticRow>& Fields();
    // The preference keys of the start-up load, in load order.
    static const std::vector<PrefKey>& Keys();

    static void Describe(engine::TypeBuilder<DataGame1>& t);
    static void RegisterStatics();
};

}  // namespace slammed
