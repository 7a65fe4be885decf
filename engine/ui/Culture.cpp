#include "engine/ui/Culture.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/region.h>
#include <unicode/ucurr.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace number = icu::number;

constexpr const char* kFallback = "en-US";
constexpr std::size_t kMaxTagBytes = 64;  // real tags are a dozen bytes
constexpr std::size_t kMaxCached = 16;    // a game switches between a few at most

std::string g_culture;

// The three formatters of one culture, built once and reused every frame.
struct Formatters {
    number::LocalizedNumberFormatter currency;
    number::LocalizedNumberFormatter fixed;       // the general form's plain notation
    number::LocalizedNumberFormatter scientific;  // and its exponent notation
    number::LocalizedNumberFormatter oneDecimal;
    std::uint64_t serial = 0;  // never reused, unlike an address after the cache is cleared
};

// A tag ICU can parse whose language it has data for, and whose region (if any) it knows.
// Underscores are taken as hyphens, as locale variables spell them.
bool Resolve(std::string tag, icu::Locale& out) {
    if (tag.empty() || tag.size() > kMaxTagBytes) return false;
    for (char& c : tag)
        if (c == '_') c = '-';
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || loc.isBogus() || !*loc.getLanguage()) return false;

    static const std::set<std::string> languages = [] {
        std::set<std::string> s;
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) s.insert(all[i].getLanguage());
        return s;
    }();
    if (!languages.count(loc.getLanguage())) return false;
    if (*loc.getCountry()) {
        status = U_ZERO_ERROR;
        icu::Region::getInstance(loc.getCountry(), status);
        if (U_FAILURE(status)) return false;
    }
    out = loc;
    return true;
}

// The culture's own currency; a tag without a region gets its likely one ("pt" -> BR).
bool CurrencyOf(const icu::Locale& loc, char16_t (&code)[4]) {
    icu::Locale full = loc;
    UErrorCode status = U_ZERO_ERROR;
    if (!*full.getCountry()) full.addLikelySubtags(status);
    status = U_ZERO_ERROR;
    const int32_t n = ucurr_forLocale(full.getName(), code, 4, &status);
    return U_SUCCESS(status) && n == 3;
}

std::unique_ptr<Formatters> Build(const icu::Locale& loc) {
    char16_t code[4] = {};
    if (!CurrencyOf(loc, code)) return nullptr;
    // Halves round away from zero, as the game's money and count texts always have; a value
    // that rounds to zero shows no minus sign.
    const auto base =
        number::NumberFormatter::with().roundingMode(UNUM_ROUND_HALFUP).sign(UNUM_SIGN_NEGATIVE);
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(code, status);
    if (U_FAILURE(status)) return nullptr;
    const auto general = base.precision(number::Precision::unlimited()).grouping(UNUM_GROUPING_OFF);
    return std::unique_ptr<Formatters>(new Formatters{
        base.unit(unit).precision(number::Precision::integer()).locale(loc),
        general.locale(loc),
        general
            .notation(
                number::Notation::scientific().withMinExponentDigits(2).withExponentSignDisplay(
                    UNUM_SIGN_ALWAYS))
            .locale(loc),
        base.precision(number::Precision::fixedFraction(1)).grouping(UNUM_GROUPING_OFF).locale(loc),
    });
}

// The current culture's formatters; an unknown or malformed tag gets en-US's, and one log
// line the first time it is met.
const Formatters& Active() {
    static std::map<std::string, std::unique_ptr<Formatters>> cache;
    static std::set<std::string> warned;
    const std::string& tag = Culture::Current();
    if (auto it = cache.find(tag); it != cache.end()) return *it->second;

    icu::Locale loc;
    std::unique_ptr<Formatters> f;
    if (Resolve(tag, loc)) f = Build(loc);
    if (!f) {
        if (warned.size() < 64 && warned.insert(tag).second)
            Log("culture \"" + tag.substr(0, kMaxTagBytes) + "\" is unknown; using " + kFallback);
        Resolve(kFallback, loc);
        f = Build(loc);
        if (!f) std::abort();  // ICU without en-US data is a broken install
    }
    static std::uint64_t built = 0;
    f->serial = ++built;
    if (cache.size() >= kMaxCached) cache.clear();
    return *cache.emplace(tag, std::move(f)).first->second;
}

std::string Utf8(const number::FormattedNumber& n) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = n.toString(status);
    std::string out;
    if (U_SUCCESS(status)) text.toUTF8String(out);
    return out;
}

}  // namespace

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
    return kFallback;
}

const std::string& Culture::Current() {
    if (g_culture.empty()) g_culture = FromEnvironment();
    return g_culture;
}

void Culture::Set(std::string tag) {
    g_culture = std::move(tag);
}

std::string Culture::Currency(float amount) {
    // The money label asks for the same amount frame after frame: keep the last text.
    static std::uint64_t lastCulture = 0;
    static std::uint32_t lastBits = 0;
    static std::string last;
    const Formatters& f = Active();
    const auto bits = std::bit_cast<std::uint32_t>(amount);
    if (f.serial != lastCulture || bits != lastBits) {
        UErrorCode status = U_ZERO_ERROR;
        last = Utf8(f.currency.formatDouble(amount, status));
        lastCulture = f.serial;
        lastBits = bits;
    }
    return last;
}

std::string Culture::General(float value) {
    const Formatters& f = Active();
    UErrorCode status = U_ZERO_ERROR;
    if (!std::isfinite(value) || value == 0) return Utf8(f.fixed.formatDouble(value, status));
    // The shortest digits that read back as this float, laid out as a general format with
    // a float's seven digits does: plain from 1E-05 up to 1E+07, exponent form outside.
    char digits[32];
    const auto r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    if (r.ec != std::errc()) return {};
    const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
    int exponent = 0;
    const char* e = digits + text.find('e') + 1;
    std::from_chars(e + (*e == '+'), r.ptr, exponent);
    const bool plain = exponent >= -5 && exponent < 7;
    return Utf8((plain ? f.fixed : f.scientific).formatDecimal(text, status));
}

std::string Culture::OneDecimal(float value) {
    UErrorCode status = U_ZERO_ERROR;
    return Utf8(Active().oneDecimal.formatDouble(value, status));
}

}  // namespace engine
