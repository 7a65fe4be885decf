/*
 * Turns scene and template names into checked descriptions, and scenes into objects. A scene job
 * reads, parses and checks its file in separate steps, and creates objects only when instantiated.
 * Checking a scene calls back into the library for the templates it names, and checking those can
 * call back again for nested ones. Finished templates are shared through a cache, while a stack of
 * names in progress catches cycles. Jobs hold a reference to the library, so it must outlive them.
 */
#include "engine/scene/SceneLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Turns a failed read into a SceneError, so Step and FindTemplate meet one kind of error for
// reading, parsing and checking.
std::string Read(const std::string& path) {
    std::string error;
    auto text = ReadAsset(path, &error, kMaxSceneFileBytes);
    if (!text) throw SceneError(path + ": " + error);
    return std::move(*text);
}

// Scene names come from scene content and buttons: plain names only, never a path.
bool PlainName(const std::string& n) {
    // Refusing a leading dot also rules out "." and "..": "Level1" passes, "../Level1" and
    // ".hidden" do not.
    return !n.empty() && n.find_first_of("/\\") == std::string::npos && n[0] != '.';
}

class FileSceneJob : public SceneJob {
public:
    FileSceneJob(SceneLibrary& lib, std::string path) : lib_(lib), path_(std::move(path)) {}

    // Does one stage per call and returns 0.3, 0.6, then 1. After a failure it keeps returning the
    // last progress reached, so a caller waiting for 1 must also look at failed().
    float Step() override {
        if (failed_) return progress_;
        try {
            // The stage advances before its work runs, so after a throw it is failed_ that keeps
            // the next stage from working on missing input.
            switch (stage_++) {
                case 0:
                    text_ = Read(path_);
                    return progress_ = 0.3f;
                case 1:
                    json_ = ParseJson(path_, text_);
                    text_.clear();
                    return progress_ = 0.6f;
                case 2:
                    roots_ = CheckScene(
                        json_, [this](const std::string& n) { return lib_.FindTemplate(n); });
                    // The descriptions hold their own values, so the much larger tree can be
                    // released.
                    json_ = {};
                    return progress_ = 1.0f;
                default:
                    return progress_;
            }
        } catch (const SceneError& e) {
            failed_ = true;
            error_ = e.what();
            return progress_;
        }
    }
    bool failed() const override { return failed_; }
    const std::string& error() const override { return error_; }
    void Instantiate(World& world) override {
        // These pointers lead into roots_, which must stay unchanged until CreateObjects returns.
        std::vector<const ObjectDesc*> roots;
        for (const auto& r : roots_) roots.push_back(&r);
        CreateObjects(world, roots);
    }

private:
    SceneLibrary& lib_;
    std::string path_;
    int stage_ = 0;
    float progress_ = 0;
    bool failed_ = false;
    std::string error_;
    std::string text_;
    ParsedJson json_;
    std::vector<ObjectDesc> roots_;
};
}  // namespace

SceneLibrary::SceneLibrary(std::vector<std::string> sceneDirs,
                           std::vector<std::string> templateDirs)
    : sceneDirs_(std::move(sceneDirs)), templateDirs_(std::move(templateDirs)) {}

SceneLibrary::~SceneLibrary() = default;

// A refused name and a missing file both give an empty path.
std::string SceneLibrary::ScenePath(const std::string& name) const {
    return PlainName(name) ? FindAsset(sceneDirs_, name, {".json"}) : std::string();
}

bool SceneLibrary::Has(const std::string& name) const {
    return !ScenePath(name).empty();
}

std::unique_ptr<SceneJob> SceneLibrary::Begin(const std::string& name) {
    // An unknown name still yields a job, with an empty path; Has tells the two apart beforehand.
    return std::make_unique<FileSceneJob>(*this, ScenePath(name));
}

std::string SceneLibrary::templatePath(const std::string& name) const {
    return FindAsset(templateDirs_, name, {".json"});
}

Template SceneLibrary::FindTemplate(const std::string& name) {
    // A template reached again while it is being checked would spawn itself without end.
    if (auto first = std::find(checking_.begin(), checking_.end(), name);
        first != checking_.end()) {
        // Starts at the first occurrence: with C, A, B in progress, reaching A again reports "A ->
        // B -> A" and leaves C out.
        std::string chain;
        for (auto it = first; it != checking_.end(); ++it) chain += *it + " -> ";
        throw SceneError("cycle of template references: " + chain + name);
    }
    if (auto it = templates_.find(name); it != templates_.end()) return Template(name, it->second);
    const std::string path = templatePath(name);
    if (path.empty()) throw SceneError("no template file \"" + name + ".json\"");
    checking_.push_back(name);
    auto desc = std::make_shared<ObjectDesc>();
    try {
        const ParsedJson json = ParseJson(path, Read(path));
        *desc = CheckTemplate(json, [this](const std::string& n) { return FindTemplate(n); });
    } catch (...) {
        // Without this, a later request for the same broken template would be reported as a cycle.
        checking_.pop_back();
        throw;
    }
    checking_.pop_back();
    // Stored only after the check succeeds, so a template that failed is read again on the next
    // request.
    templates_[name] = desc;
    return Template(name, desc);
}

}  // namespace engine
