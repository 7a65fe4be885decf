/*
 * Turns the static field rows into a load-ordered key table, then uses that table to fill the
 * fields from the preference store or seed the store from them. It also registers the rows as
 * static state and handles the objects tagged "DATA".
 */
#include "state/KeyTable.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace slammed {

using engine::Prefs;

// Puts each saved row at index loadOrder - 1, so rows may come in any order. In DataGame,
// "Dinheiro" at place 4 grows the list to four entries, and places 2 and 3 stay empty until their
// rows arrive.
std::vector<PrefKey> KeysOf(const std::vector<StaticRow>& rows) {
    std::vector<PrefKey> keys;
    for (const StaticRow& r : rows) {
        if (!r.key) continue;
        // A saved row with place 0 wraps to a huge index and is rejected below, before any resize.
        const auto place = static_cast<std::size_t>(r.loadOrder - 1);
        if (place >= rows.size())
            throw std::logic_error(std::string("load place out of range for ") + r.name);
        if (place >= keys.size()) keys.resize(place + 1);
        PrefKey& k = keys[place];
        // A bool counts as Float here, but is refused when its pointer is stored below.
        const PrefKey::Type type =
            std::holds_alternative<std::int32_t*>(r.field) ? PrefKey::Int : PrefKey::Float;
        // No fields yet means the place is unclaimed; later rows may join it only with the same
        // key and type.
        if (k.fields.empty()) {
            k.key = r.key;
            k.type = type;
        } else if (k.key != r.key || k.type != type) {
            throw std::logic_error(std::string("two keys or types at one load place: ") + r.name);
        }
        if (auto* i = std::get_if<std::int32_t*>(&r.field))
            k.fields.push_back(*i);
        else if (auto* f = std::get_if<float*>(&r.field))
            k.fields.push_back(*f);
        else
            throw std::logic_error(std::string("only numbers are saved: ") + r.name);
    }
    // Catches gaps left by the resizing, and a key that would otherwise be loaded twice.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].fields.empty())
            throw std::logic_error("no key at load place " + std::to_string(i + 1));
        for (std::size_t j = 0; j < i; ++j)
            if (keys[j].key == keys[i].key)
                throw std::logic_error("key " + keys[i].key + " at two load places");
    }
    return keys;
}

void RegisterStaticRows(const std::string& className, const std::vector<StaticRow>& rows) {
    std::vector<engine::StaticState::Field> fields;
    for (const StaticRow& r : rows) fields.push_back({r.name, r.field});
    engine::StaticState::Register(className, std::move(fields));
}

void LoadOrInitialise(const std::vector<PrefKey>& table) {
    for (const PrefKey& row : table) {
        // Read once per key, before any write: otherwise the first field's write would make the
        // key look present to a second field sharing it.
        const bool present = Prefs::HasKey(row.key);
        for (const auto& field : row.fields) {
            if (row.type == PrefKey::Int) {
                std::int32_t& f = *std::get<std::int32_t*>(field);
                if (present)
                    f = Prefs::GetInt(row.key);
                else
                    Prefs::SetInt(row.key, f);
            } else {
                float& f = *std::get<float*>(field);
                if (present)
                    f = Prefs::GetFloat(row.key);
                else
                    Prefs::SetFloat(row.key, f);
            }
        }
    }
}

engine::Array<engine::Ref<engine::Object>> KeepOneDataObject(engine::Object& self) {
    engine::Array<engine::Ref<engine::Object>> found;
    // Gathered before the destroy below, so the returned list still has an entry for the destroyed
    // object.
    for (engine::Object* o : engine::FindObjectsWithTag("DATA")) found.push_back(o);
    if (found.Length() >= 2) engine::Destroy(*found[0]);
    engine::DontDestroyOnLoad(self);
    return found;
}

}  // namespace slammed
