/*
 * Keeps a material's named properties in maps and builds shared materials out of JSON resources. A
 * lookup by name tries the cache first, then the search folders, and hands the file's text to the
 * parser, which checks each entry before storing it. Only a material that parsed completely enters
 * the cache. The folders and the cache share one function-local state, so a change of folders also
 * empties the cache. Bad content ends in an exception that names the file.
 */
#include "engine/render/Material.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {
namespace fs = std::filesystem;

Material::Material(std::string shader) : shader_(std::move(shader)) {}

// The fallback is returned without being stored, so HasProperty stays false for a name that was
// only read.
float Material::GetFloat(const std::string& prop, float fallback) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? fallback : it->second;
}

Vec4 Material::GetVector(const std::string& prop, Vec4 fallback) const {
    auto it = vectors_.find(prop);
    return it == vectors_.end() ? fallback : it->second;
}

// Replaces the whole slot, so a name holds either a shared texture or a borrowed target, not both.
void Material::SetTexture(const std::string& prop, std::shared_ptr<Texture> tex) {
    textures_[prop] = TextureSlot{std::move(tex), nullptr};
}

// The slot keeps a bare pointer, so the target must outlive its use here or be replaced first.
void Material::SetTexture(const std::string& prop, RenderTexture* rt) {
    textures_[prop] = TextureSlot{nullptr, rt};
}

// Also returns nullptr when the slot holds a render target, although HasProperty is true then;
// textures() shows both kinds.
Texture* Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

bool Material::HasProperty(const std::string& prop) const {
    return floats_.count(prop) || vectors_.count(prop) || textures_.count(prop);
}

namespace {

struct State {
    std::vector<std::string> folders;
    bool foldersSet = false;
    std::map<std::string, std::shared_ptr<Material>> loaded;
};

// The default folder is worked out on first use. A flag marks that, not an empty list, so an empty
// list set by SetSearchPaths stays empty.
State& state() {
    static State s;
    if (!s.foldersSet) {
        s.folders = {AssetsDir() + "/resources"};
        s.foldersSet = true;
    }
    return s;
}

[[noreturn]] void Fail(const std::string& file, const std::string& problem) {
    throw std::runtime_error("material " + file + ": " + problem);
}

// Components left out keep the defaults 0, 0, 0, 1: [0.5, 0.2] becomes (0.5, 0.2, 0, 1).
Vec4 ReadVector(const nlohmann::json& v, const std::string& file, const std::string& prop) {
    if (!v.is_array() || v.size() < 1 || v.size() > 4)
        Fail(file, "\"" + prop + "\" must be a list of 1 to 4 numbers");
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) Fail(file, "\"" + prop + "\" must hold numbers");
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// The same name may lead to another file in the new folders, so cached results are dropped;
// materials already handed out live on with their holders.
void Materials::SetSearchPaths(std::vector<std::string> folders) {
    state().folders = std::move(folders);
    state().loaded.clear();
}

const std::vector<std::string>& Materials::searchPaths() {
    return state().folders;
}

// Makes a new material on each call and leaves the cache alone. A throw part way discards the
// half-filled one.
std::shared_ptr<Material> Materials::Parse(const std::string& text, const std::string& file) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(file, std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) Fail(file, "must be a JSON object");
    static const char* kKnown[] = {"shader", "queue", "keywords", "floats", "vectors", "textures"};
    // A misspelled key such as "float" is an error here; otherwise its values would be ignored
    // silently.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) Fail(file, "unknown key \"" + it.key() + "\"");
    }
    // contains() has to come first, because operator[] on a non-const JSON object inserts a null
    // for a missing key.
    if (!j.contains("shader") || !j["shader"].is_string() || j["shader"].get<std::string>().empty())
        Fail(file, "needs a \"shader\" name");
    auto m = std::make_shared<Material>(j["shader"].get<std::string>());
    if (j.contains("queue")) {
        if (!j["queue"].is_number_integer()) Fail(file, "\"queue\" must be an integer");
        m->setRenderQueue(j["queue"].get<int>());
    }
    if (j.contains("keywords")) {
        if (!j["keywords"].is_array()) Fail(file, "\"keywords\" must be a list of names");
        for (const auto& k : j["keywords"]) {
            if (!k.is_string()) Fail(file, "\"keywords\" must be a list of names");
            m->EnableKeyword(k.get<std::string>());
        }
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) Fail(file, "\"floats\" must be an object");
        for (auto it = j["floats"].begin(); it != j["floats"].end(); ++it) {
            if (!it->is_number()) Fail(file, "float \"" + it.key() + "\" must be a number");
            m->SetFloat(it.key(), it->get<float>());
        }
    }
    if (j.contains("vectors")) {
        if (!j["vectors"].is_object()) Fail(file, "\"vectors\" must be an object");
        for (auto it = j["vectors"].begin(); it != j["vectors"].end(); ++it)
            m->SetVector(it.key(), ReadVector(*it, file, it.key()));
    }
    if (j.contains("textures")) {
        if (!j["textures"].is_object()) Fail(file, "\"textures\" must be an object");
        for (auto it = j["textures"].begin(); it != j["textures"].end(); ++it) {
            if (!it->is_string()) Fail(file, "texture \"" + it.key() + "\" must be a path");
            // Beside the material or below it, never elsewhere on the disk.
            if (!IsAssetName(it->get<std::string>()))
                Fail(file, "texture \"" + it.key() + "\": " + it->get<std::string>() +
                               " reaches outside the resource folder");
            // For "mats/red.json" and "textures/paint.png" this gives "mats/textures/paint.png".
            const fs::path p = fs::path(file).parent_path() / it->get<std::string>();
            // Caught and thrown again so that the message names the material and the property, not
            // just the image.
            try {
                m->SetTexture(it.key(), Texture::FromFile(p.string()));
            } catch (const std::exception& e) {
                Fail(file, "texture \"" + it.key() + "\": " + e.what());
            }
        }
    }
    return m;
}

std::shared_ptr<Material> Materials::Find(const std::string& name) {
    State& s = state();
    if (auto it = s.loaded.find(name); it != s.loaded.end()) return it->second;
    const std::string path = FindAsset(s.folders, name, {".json"});
    // A miss is not remembered, so a file added later is found by the next call.
    if (path.empty()) return nullptr;
    std::string error;
    const std::optional<std::string> text = ReadAsset(path, &error);
    if (!text) Fail(path, error);
    // If this throws, nothing has been cached and the next call reads the file again.
    auto m = Parse(*text, path);
    m->setName(name);
    s.loaded.emplace(name, m);
    return m;
}

void Materials::Clear() {
    state().loaded.clear();
}

}  // namespace engine
