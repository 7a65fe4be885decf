/*
 * Finds a field's preference key by scanning the state's key table; both overloads share one
 * template search.
 */
#include "garage/StateKey.h"

#include <stdexcept>
#include <variant>

#include "state/DataGame.h"

namespace slammed {

namespace {
template <class T>
const std::string& Find(const T& field) {
    // Matches by type and address, not value, so two fields that both hold 0 stay distinct.
    for (const PrefKey& row : DataGame::Keys())
        for (const auto& f : row.fields)
            if (std::holds_alternative<T*>(f) && std::get<T*>(f) == &field) return row.key;
    throw std::logic_error("a DataGame field saved under no key");
}
}  // namespace

const std::string& StateKeyOf(const std::int32_t& field) {
    return Find(field);
}

const std::string& StateKeyOf(const float& field) {
    return Find(field);
}

}  // namespace slammed
