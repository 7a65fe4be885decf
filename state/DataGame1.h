#pragma once
// The extended game state: a second data-object component with its own static copies of
// the basic state and a larger set of saved values (a second money value, seven cars under
// their own keys, suspension settings, sound boxes, a key flag). It keeps one data object
// alive and loads or initialises its keys exactly as DataGame does.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"
#include "state/DataObject.h"

namespace slammed {

class DataGame1 : public DataObject<DataGame1> {
public:
    static inline float SuspensionRear = 0;
    static inline float SuspensionFront = 0;
    static inline float Result = 0;
    static inline std::int32_t RodasIndex = 0;
    static inline std::int32_t IndexCaixas = 0;
    static inline std::int32_t SelectionIndexCar = 0;
    static inline bool Carro1 = false;
    static inline bool Carro2 = false;
    static inline bool Carro3 = false;
    static inline bool Carro4 = false;
    static inline bool Carro5 = false;
    static inline bool Carro6 = false;
    static inline bool Carro7 = false;
    static inline float Carro1Float = 0;
    static inline float Carro2Float = 0;
    static inline float Carro3Float = 0;
    static inline float Carro4Float = 0;
    static inline float Carro5Float = 0;
    static inline float Carro6Float = 0;
    static inline float Carro7Float = 0;
    static inline bool Fixa = false;
    static inline bool Media = false;
    static inline bool Baixa = false;
    static inline bool Original = false;
    static inline float FixaFloat = 0;
    static inline float MediaFloat = 0;
    static inline float BaixaFloat = 0;
    static inline float OriginalFloat = 0;
    static inline bool UsarFixa = false;
    static inline bool UsarMedia = false;
    static inline bool UsarBaixa = false;
    static inline bool UsarOriginal = false;
    static inline float UsarFixaFloat = 0;
    static inline float UsarMediaFloat = 0;
    static inline float UsarBaixaFloat = 0;
    static inline float UsarOriginalFloat = 0;
    static inline bool Caixa1 = false;
    static inline bool Caixa2 = false;
    static inline bool Caixa3 = false;
    static inline bool Caixa4 = false;
    static inline bool Caixa5 = false;
    static inline bool Caixa6 = false;
    static inline bool Caixa7 = false;
    static inline bool Caixa8 = false;
    static inline float Caixa1Float = 0;
    static inline float Caixa2Float = 0;
    static inline float Caixa3Float = 0;
    static inline float Caixa4Float = 0;
    static inline float Caixa5Float = 0;
    static inline float Caixa6Float = 0;
    static inline float Caixa7Float = 0;
    static inline float Caixa8Float = 0;
    static inline bool UsarCaixa1 = false;
    static inline bool UsarCaixa2 = false;
    static inline bool UsarCaixa3 = false;
    static inline bool UsarCaixa4 = false;
    static inline bool UsarCaixa5 = false;
    static inline bool UsarCaixa6 = false;
    static inline bool UsarCaixa7 = false;
    static inline bool UsarCaixa8 = false;
    static inline float UsarCaixa1Float = 0;
    static inline float UsarCaixa2Float = 0;
    static inline float UsarCaixa3Float = 0;
    static inline float UsarCaixa4Float = 0;
    static inline float UsarCaixa5Float = 0;
    static inline float UsarCaixa6Float = 0;
    static inline float UsarCaixa7Float = 0;
    static inline float UsarCaixa8Float = 0;
    static inline bool ChaveKey = false;
    static inline float ChaveKeyFloat = 0;
    static inline float Cash = 0;

    // The preference keys of the start-up load, in load order.
    static const std::vector<PrefKey>& Keys();

    static void Describe(engine::TypeBuilder<DataGame1>& t);
    static void RegisterStatics();
};

}  // namespace slammed
