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
};

}  // namespace engine
