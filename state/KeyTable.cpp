#include "state/KeyTable.h"

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace slammed {

using engine::Prefs;

void LoadOrInitialise(const std::vector<PrefKey>& table) {
    for (const PrefKey& row : table) {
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
    for (engine::Object* o : engine::FindObjectsWithTag("DATA")) found.push_back(o);
    if (found.Length() >= 2) engine::Destroy(*found[0]);
    engine::DontDestroyOnLoad(self);
    return found;
}

}  // namespace slammed
