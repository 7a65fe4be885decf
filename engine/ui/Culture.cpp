#include "engine/ui/Culture.h"

#include <cstdio>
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

// Culture-blind placeholders until the culture formatters land.
std::string Culture::Currency(float amount) {
    char b[64];
    std::snprintf(b, sizeof b, "$%.0f", static_cast<double>(amount));
    return b;
}

std::string Culture::General(float value) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(value));
    return b;
}

std::string Culture::OneDecimal(float value) {
    char b[64];
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(value));
    return b;
}

}  // namespace engine
