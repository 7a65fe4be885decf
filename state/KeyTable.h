#pragma once
// What the two data-object components share: the table of their static fields, what is
// derived from it (the start-up key table, the static-state registration, fields by number),
// keeping one data object alive, and the start-up load of the keys into the fields.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"

namespace slammed {

struct PrefKey {
    enum Type { Int, Float };
    std::string key;
    Type type;
    // Loaded into each in turn; when absent, written from each in turn (the last one stays).
    std::vector<std::variant<std::int32_t*, float*>> fields;
};

// One static field of a state class, as its table lists it.
struct StaticRow {
    const char* name;
    engine::StaticState::FieldPtr field;
    const char* key;  // the preference key it is saved under; null when never saved
    int loadOrder;    // that key's place in the start-up load, from 1
};

// A state class lists every static field once, as X(type, name, key, loadOrder) rows of a
// macro; these turn the rows into the declarations and into the class's StaticRow table.
#define SLAMMED_STATIC_FIELD(type, name, key, loadOrder) static inline type name = {};
#define SLAMMED_STATIC_ROW(type, name, key, loadOrder) \
    ::slammed::StaticRow{#name, &name, key, loadOrder},

// The saved rows by load order, rows sharing a key feeding it in table order. A table whose
// load places are not 1..N, one key each, or whose key feeds a field other than a 32-bit
// integer or float, or fields of both kinds, is a fault of the game: std::logic_error.
std::vector<PrefKey> KeysOf(const std::vector<StaticRow>& rows);

// Registers every row with the engine's static state, in table order.
void RegisterStaticRows(const std::string& className, const std::vector<StaticRow>& rows);

// The fields named prefix + N + suffix for N = 1..count, in that order; std::logic_error
// when one is missing or of another type.
template <class T>
std::vector<T*> NumberedFields(const std::vector<StaticRow>& rows, const std::string& prefix,
                               const std::string& suffix, int count) {
    std::vector<T*> out;
    for (int n = 1; n <= count; ++n) {
        const std::string name = prefix + std::to_string(n) + suffix;
        T* found = nullptr;
        for (const StaticRow& r : rows)
            if (name == r.name && std::holds_alternative<T*>(r.field))
                found = std::get<T*>(r.field);
        if (!found) throw std::logic_error("no static field " + name);
        out.push_back(found);
    }
    return out;
}

// The key of `table` that `field` is loaded from, so components name a key through the table
// instead of typing it again; std::logic_error when no key feeds that field.
template <class T>
const std::string& KeyOf(const std::vector<PrefKey>& table, const T& field) {
    for (const PrefKey& row : table)
        for (const auto& f : row.fields)
            if (std::holds_alternative<T*>(f) && std::get<T*>(f) == &field) return row.key;
    throw std::logic_error("a static field saved under no key");
}

// For each key in order: read it into its fields when the store has it, else write them.
// Values are taken as stored; nothing is clamped.
void LoadOrInitialise(const std::vector<PrefKey>& table);

// Finds the objects tagged "DATA"; with two or more, destroys the first the search returns
// (it may be `self`); keeps `self` across scene loads. Returns what the search found.
engine::Array<engine::Ref<engine::Object>> KeepOneDataObject(engine::Object& self);

}  // namespace slammed
