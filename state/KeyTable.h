#pragma once
// What the two data-object components share: keeping one data object alive, and the
// start-up load of a table of preference keys into static fields.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace slammed {

struct PrefKey {
    enum Type { Int, Float };
    std::string key;
    Type type;
    // Loaded into each in turn; when absent, written from each in turn (the last one stays).
    std::vector<std::variant<std::int32_t*, float*>> fields;
};

// For each key in order: read it into its fields when the store has it, else write them.
// Values are taken as stored; nothing is clamped.
void LoadOrInitialise(const std::vector<PrefKey>& table);

// Finds the objects tagged "DATA"; with two or more, destroys the first the search returns
// (it may be `self`); keeps `self` across scene loads. Returns what the search found.
engine::Array<engine::Ref<engine::Object>> KeepOneDataObject(engine::Object& self);

}  // namespace slammed
