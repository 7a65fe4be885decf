#pragma once
// The number and currency culture for texts the player reads ("pt-BR", "en-US", ...):
// from --culture, else from the environment. An unknown or malformed tag formats as en-US,
// with one development-log line per tag.
#include <string>

namespace engine {

class Culture {
public:
    static const std::string& Current();
    static void Set(std::string tag);
    static std::string FromEnvironment();  // LC_ALL, LC_NUMERIC, LANG; "en-US" when unset

    // Texts in the current culture. Halves round away from zero; a value that shows as zero
    // shows no minus sign.
    static std::string Currency(float amount);  // no decimals: "$36,000", "R$\u00a036.000"
    // The shortest digits that read back as the same float, no grouping: "1500", "0,1";
    // exponent form (at least two exponent digits, signed) below 1E-05 and from 1E+07 on,
    // where a float's seven significant digits run out: "1E+07", "1,5E-06".
    static std::string General(float value);
    static std::string OneDecimal(float value);  // "1.0", "1,0"
};

}  // namespace engine
