#pragma once
// The number and currency culture for texts the player reads ("pt-BR", "en-US", ...):
// from --culture, else from the environment.
#include <string>

namespace engine {

class Culture {
public:
    static const std::string& Current();
    static void Set(std::string tag);
    static std::string FromEnvironment();  // LC_ALL, LC_NUMERIC, LANG; "en-US" when unset

    // Texts in the current culture.
    static std::string Currency(float amount);  // no decimals: "$36,000", "R$\u00a036.000"
    static std::string General(float value);    // shortest text of the float, no grouping
    static std::string OneDecimal(float value);  // "1.0", "1,0"
};

}  // namespace engine
