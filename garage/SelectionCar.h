#pragma once
// The compact car shop: six cars to buy, seven with owned flags, eight with a scene; it saves
// cars 1..7 under "CarroVQX1".."CarroVQX7". BotoesComprar entry 6 is only ever hidden, when
// car 7 is owned.
#include <array>
#include <string>
#include <vector>

#include "garage/CarShop.h"

namespace slammed {

struct SelectionCarPrices : CarShopBase {
    // The price of shop index 0, 1, ... 5.
    float ValorCarros = 0;
    float ValorCarros1 = 0;
    float ValorCarros2 = 0;
    float ValorCarros3 = 0;
    float ValorCarros4 = 0;
    float ValorCarros5 = 0;

    using P = SelectionCarPrices;
    static constexpr std::array<float P::*, 6> PriceFields() {
        return {&P::ValorCarros,  &P::ValorCarros1, &P::ValorCarros2,
                &P::ValorCarros3, &P::ValorCarros4, &P::ValorCarros5};
    }
    static constexpr ShopRules kRules{.buyable = 6, .flagged = 7, .ownedShown = 7, .startable = 8};
    static const std::vector<std::string>& SavedKeys() { return shop::CompactKeys(); }
};

class SelectionCar : public CarShop<SelectionCarPrices> {};

}  // namespace slammed
