#pragma once
// A material: a shader name, named float / vector / texture properties, and keywords that
// pick the shader variant. Resources load from RESOURCES/NAME.json without GL:
//   {"shader": "Standard", "queue": 2000, "keywords": ["_EMISSION"],
//    "floats": {"_Glossiness": 0.6}, "vectors": {"_Color": [1, 0, 0, 1]},
//    "textures": {"_MainTex": "textures/paint.png"}}   (texture paths relative to the file)
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;
class RenderTexture;

class Material {
public:
    static constexpr int kGeometryQueue = 2000;

    explicit Material(std::string shader = "Standard");

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string s) { shader_ = std::move(s); }
    int renderQueue() const { return queue_; }
    void setRenderQueue(int q) { queue_ = q; }

    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    float GetFloat(const std::string& prop, float fallback = 0) const;
    void SetVector(const std::string& prop, Vec4 v) { vectors_[prop] = v; }
    void SetColor(const std::string& prop, Vec4 rgba) { SetVector(prop, rgba); }
    Vec4 GetVector(const std::string& prop, Vec4 fallback = {}) const;
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> tex);
    // Not owned: for a pass that reads a rendered image (Graphics::Blit sets _MainTex so).
    void SetTexture(const std::string& prop, RenderTexture* rt);
    Texture* GetTexture(const std::string& prop) const;
    bool HasProperty(const std::string& prop) const;

    void EnableKeyword(const std::string& k) { keywords_.insert(k); }
    void DisableKeyword(const std::string& k) { keywords_.erase(k); }
    bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        RenderTexture* target = nullptr;
    };
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vec4>& vectors() const { return vectors_; }
    const std::map<std::string, TextureSlot>& textures() const { return textures_; }

private:
    std::string name_;
    std::string shader_;
    int queue_ = kGeometryQueue;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    std::map<std::string, TextureSlot> textures_;
    std::set<std::string> keywords_;
};

class Materials {
public:
    // Folders searched in order; by default the assets' "resources" folder.
    static void SetSearchPaths(std::vector<std::string> folders);
    static const std::vector<std::string>& searchPaths();
    // The shared material of that name (the same object on every call), nullptr when there
    // is no such file. A broken file throws std::runtime_error naming the file and problem.
    static std::shared_ptr<Material> Find(const std::string& name);
    // Parses one resource; `file` names it in errors and anchors relative texture paths.
    static std::shared_ptr<Material> Parse(const std::string& json, const std::string& file);
    static void Clear();  // forgets the loaded materials
};

}  // namespace engine
