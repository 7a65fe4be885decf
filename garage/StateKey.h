#pragma once
// The preference key a DataGame field is saved under, found in the state's own key table so
// the key's text lives in one place.
#include <cstdint>
#include <string>

namespace slammed {

// std::logic_error when the field is saved under no key: a fault of the game.
const std::string& StateKeyOf(const std::int32_t& field);
const std::string& StateKeyOf(const float& field);

}  // namespace slammed
