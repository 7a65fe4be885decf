#include "engine/ui/Culture.h"

#include <cstdlib>

namespace engine {
namespace {
std::string g_culture;
}

std::string Culture::FromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));  // "pt_BR.UTF-8" -> "pt_BR"
        if (s == "C" || s == "POSIX" || s.empty()) continue;
        for (char& c : s)
            if (c == '_') c = '-';
        return s;
    }
    return "en-US";
}

const std::string& Culture::Current() {
    if (g_culture.empty()) g_culture = FromEnvironment();
    return g_culture;
}

void Culture::Set(std::string tag) {
    g_culture = std::move(tag);
}

}  // namespace engine
