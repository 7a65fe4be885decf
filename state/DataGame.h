#pragma once
// The game state: the player's progress for the whole life of the process, in static fields
// that the garage, shop and money components read and assign directly. Its object (tagged
// "DATA") survives scene loads; when it first becomes active it loads every key of its table
// from the preference store, or writes the current value for a key the store lacks.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"
#include "state/DataObject.h"

namespace slammed {

class DataGame : public DataObject<DataGame> {
public:
    static inline float SuspensionRear = 0;
    static inline float SuspensionFront = 0;
    static inline float Result = 0;
    static inline std::int32_t RodasIndex = 0;
    static inline std::int32_t IndexCaixas = 0;
    static inline std::int32_t SelectionIndexCar = 0;
    static inline bool Carro = false;
    static inline bool Carro1 = false;
    static inline bool Carro2 = false;
    static inline bool Carro3 = false;
    static inline bool Carro4 = false;
    static inline bool Carro5 = false;
    static inline bool Carro6 = false;
    static inline bool Carro7 = false;
    static inline bool Carro8 = false;
    static inline bool Carro9 = false;
    static inline bool Carro10 = false;
    static inline bool Carro11 = false;
    static inline bool Carro12 = false;
    static inline bool Carro13 = false;
    static inline bool Carro14 = false;
    static inline bool Carro15 = false;
    static inline bool Carro16 = false;
    static inline bool Carro17 = false;
    static inline bool Carro18 = false;
    static inline bool Carro19 = false;
    static inline bool Carro20 = false;
    static inline bool Carro21 = false;
    static inline bool Carro22 = false;
    static inline bool Carro23 = false;
    static inline bool Carro24 = false;
    static inline bool Carro25 = false;
    static inline bool Carro26 = false;
    static inline bool Carro27 = false;
    static inline bool Carro28 = false;
    static inline bool Carro29 = false;
    static inline bool Carro30 = false;
    static inline float CarroFloat = 0;
    static inline float Carro1Float = 0;
    static inline float Carro2Float = 0;
    static inline float Carro3Float = 0;
    static inline float Carro4Float = 0;
    static inline float Carro5Float = 0;
    static inline float Carro6Float = 0;
    static inline float Carro7Float = 0;
    static inline float Carro8Float = 0;
    static inline float Carro9Float = 0;
    static inline float Carro10Float = 0;
    static inline float Carro11Float = 0;
    static inline float Carro12Float = 0;
    static inline float Carro13Float = 0;
    static inline float Carro14Float = 0;
    static inline float Carro15Float = 0;
    static inline float Carro16Float = 0;
    static inline float Carro17Float = 0;
    static inline float Carro18Float = 0;
    static inline float Carro19Float = 0;
    static inline float Carro20Float = 0;
    static inline float Carro21Float = 0;
    static inline float Carro22Float = 0;
    static inline float Carro23Float = 0;
    static inline float Carro24Float = 0;
    static inline float Carro25Float = 0;
    static inline float Carro26Float = 0;
    static inline float Carro27Float = 0;
    static inline float Carro28Float = 0;
    static inline float Carro29Float = 0;
    static inline float Carro30Float = 0;

    // Car N's fields by number (1 to 30), for code that walks the cars.
    static bool& CarroOwned(int n);
    static float& CarroSaved(int n);

    // The preference keys of the start-up load, in load order.
    static const std::vector<PrefKey>& Keys();

    static void Describe(engine::TypeBuilder<DataGame>& t);
    static void RegisterStatics();
};

}  // namespace slammed
