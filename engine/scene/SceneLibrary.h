#pragma once
// Where scenes and templates come from: assets/scenes/NAME.json and
// assets/templates/NAME.json, with folders given on the command line searched first.
// Templates are checked once and kept; one that reaches itself through its template fields
// is refused.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace engine {

struct ObjectDesc;

class SceneLibrary : public SceneProvider {
public:
    SceneLibrary(std::vector<std::string> sceneDirs, std::vector<std::string> templateDirs);
    ~SceneLibrary() override;

    bool Has(const std::string& name) const override;
    std::unique_ptr<SceneJob> Begin(const std::string& name) override;
    // The checked template; throws SceneError when missing or broken.
    Template FindTemplate(const std::string& name);
    std::string ScenePath(const std::string& name) const;  // empty when there is none

private:
    std::string templatePath(const std::string& name) const;
    std::vector<std::string> sceneDirs_, templateDirs_;
    std::map<std::string, std::shared_ptr<ObjectDesc>> templates_;
    std::vector<std::string> checking_;  // the templates being checked, outermost first
};

}  // namespace engine
