#pragma once
// The game state: the player's progress for the whole life of the process, in static fields
// that the garage, shop and money components read and assign directly. Its object (tagged
// "DATA") survives scene loads; when it first becomes active it loads every key of its table
// from the preference store, or writes the current value for a key the store lacks.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"
#include "state/DataObject.h"
#include "state/KeyTable.h"

// Every static field, in declaration order: X(type, name, preference key or nullptr when never
// saved, the key's place in the start-up load). Saved games hold these keys with these types:
// add rows, never rename or retype a saved one. "SuspensionCar" feeds both suspension
// fields, and when absent is written from both, so the key ends up holding SuspensionFront.
#define SLAMMED_DATAGAME_FIELDS(X)                   \
    X(float, SuspensionRear, "SuspensionCar", 1)     \
    X(float, SuspensionFront, "SuspensionCar", 1)    \
    X(float, Result, "Dinheiro", 4)                  \
    X(std::int32_t, RodasIndex, "WheelTransform", 2) \
    X(std::int32_t, IndexCaixas, "SomObject", 3)     \
    X(std::int32_t, SelectionIndexCar, nullptr, 0)   \
    X(bool, Carro, nullptr, 0)                       \
    X(bool, Carro1, nullptr, 0)                      \
    X(bool, Carro2, nullptr, 0)                      \
    X(bool, Carro3, nullptr, 0)                      \
    X(bool, Carro4, nullptr, 0)                      \
    X(bool, Carro5, nullptr, 0)                      \
    X(bool, Carro6, nullptr, 0)                      \
    X(bool, Carro7, nullptr, 0)                      \
    X(bool, Carro8, nullptr, 0)                      \
    X(bool, Carro9, nullptr, 0)                      \
    X(bool, Carro10, nullptr, 0)                     \
    X(bool, Carro11, nullptr, 0)                     \
    X(bool, Carro12, nullptr, 0)                     \
    X(bool, Carro13, nullptr, 0)                     \
    X(bool, Carro14, nullptr, 0)                     \
    X(bool, Carro15, nullptr, 0)                     \
    X(bool, Carro16, nullptr, 0)                     \
    X(bool, Carro17, nullptr, 0)                     \
    X(bool, Carro18, nullptr, 0)                     \
    X(bool, Carro19, nullptr, 0)                     \
    X(bool, Carro20, nullptr, 0)                     \
    X(bool, Carro21, nullptr, 0)                     \
    X(bool, Carro22, nullptr, 0)                     \
    X(bool, Carro23, nullptr, 0)                     \
    X(bool, Carro24, nullptr, 0)                     \
    X(bool, Carro25, nullptr, 0)                     \
    X(bool, Carro26, nullptr, 0)                     \
    X(bool, Carro27, nullptr, 0)                     \
    X(bool, Carro28, nullptr, 0)                     \
    X(bool, Carro29, nullptr, 0)                     \
    X(bool, Carro30, nullptr, 0)                     \
    X(float, CarroFloat, "Carro", 5)                 \
    X(float, Carro1Float, "Carro1", 6)               \
    X(float, Carro2Float, "Carro2", 7)               \
    X(float, Carro3Float, "Carro3", 8)               \
    X(float, Carro4Float, "Carro4", 9)               \
    X(float, Carro5Float, "Carro5", 10)              \
    X(float, Carro6Float, "Carro6", 11)              \
    X(float, Carro7Float, "Carro7", 12)              \
    X(float, Carro8Float, "Carro8", 13)              \
    X(float, Carro9Float, "Carro9", 14)              \
    X(float, Carro10Float, "Carro10", 15)            \
    X(float, Carro11Float, "Carro11", 16)            \
    X(float, Carro12Float, "Carro12", 17)            \
    X(float, Carro13Float, "Carro13", 18)            \
    X(float, Carro14Float, "Carro14", 19)            \
    X(float, Carro15Float, nullptr, 0)               \
    X(float, Carro16Float, nullptr, 0)               \
    X(float, Carro17Float, nullptr, 0)               \
    X(float, Carro18Float, nullptr, 0)               \
    X(float, Carro19Float, nullptr, 0)               \
    X(float, Carro20Float, nullptr, 0)               \
    X(float, Carro21Float, nullptr, 0)               \
    X(float, Carro22Float, nullptr, 0)               \
    X(float, Carro23Float, nullptr, 0)               \
    X(float, Carro24Float, nullptr, 0)               \
    X(float, Carro25Float, nullptr, 0)               \
    X(float, Carro26Float, nullptr, 0)               \
    X(float, Carro27Float, nullptr, 0)               \
    X(float, Carro28Float, nullptr, 0)               \
    X(float, Carro29Float, nullptr, 0)               \
    X(float, Carro30Float, nullptr, 0)

namespace slammed {

class DataGame : public DataObject<DataGame> {
public:
    SLAMMED_DATAGAME_FIELDS(SLAMMED_STATIC_FIELD)

    // Car N's fields by number (1 to 30), for code that walks the cars.
    static bool& CarroOwned(int n);
    static float& CarroSaved(int n);

    static const std::vector<StaticRow>& Fields();
    // The preference keys of the start-up load, in load order.
    static const std::vector<PrefKey>& Keys();

    static void Describe(engine::TypeBuilder<DataGame>& t);
    static void RegisterStatics();
};

}  // namespace slammed
