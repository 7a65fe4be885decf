#pragma once
// The garage's car shop: fourteen cars, saved under "Carro1".."Carro14".
#include <array>
#include <string>
#include <vector>

#include "garage/CarShop.h"

namespace slammed {

struct SelectionCarrosPrices : CarShopBase {
    // The price of shop index 0, 1, ... 13; ValorCarros14 is kept for the scenes, unread.
    float ValorCarros = 0;
    float ValorCarros1 = 0;
    float ValorCarros2 = 0;
    float ValorCarros3 = 0;
    float ValorCarros4 = 0;
    float ValorCarros5 = 0;
    float ValorCarros6 = 0;
    float ValorCarros7 = 0;
    float ValorCarros8 = 0;
    float ValorCarros9 = 0;
    float ValorCarros10 = 0;
    float ValorCarros11 = 0;
    float ValorCarros12 = 0;
    float ValorCarros13 = 0;
    float ValorCarros14 = 0;

    using P = SelectionCarrosPrices;
    static constexpr std::array<float P::*, 15> PriceFields() {
        return {&P::ValorCarros,   &P::ValorCarros1,  &P::ValorCarros2,  &P::ValorCarros3,
                &P::ValorCarros4,  &P::ValorCarros5,  &P::ValorCarros6,  &P::ValorCarros7,
                &P::ValorCarros8,  &P::ValorCarros9,  &P::ValorCarros10, &P::ValorCarros11,
                &P::ValorCarros12, &P::ValorCarros13, &P::ValorCarros14};
    }
    // Car 15's flag is derived too, though nothing here shows it.
    static constexpr ShopRules kRules{
        .buyable = 14, .flagged = 15, .ownedShown = 14, .startable = 14};
    static const std::vector<std::string>& SavedKeys() { return shop::CarrosKeys(); }
};

class SelectionCarros : public CarShop<SelectionCarrosPrices> {};

}  // namespace slammed
