#pragma once
// Shader programs by name: NAME.vert and NAME.frag (GLSL ES 3.00) from the shader folders.
// Each enabled keyword becomes `#define KEYWORD` after the version line; a program is built
// once per (name, sorted keyword set) and kept. On desktop GL only the version line changes.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A shader found by name, as a material names it. Its programs are built later, per variant,
// once a context is current (Shaders::Get).
class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class ShaderProgram {
public:
    ShaderProgram(unsigned program, std::string name) : program_(program), name_(std::move(name)) {}
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return program_; }
    const std::string& name() const { return name_; }
    // -1 when the program has no such active uniform.
    int Uniform(const std::string& uniform);
    // The texture unit of a sampler uniform, assigned in order of first use.
    int SamplerUnit(const std::string& uniform);

    int frameStamp = -1;  // the renderer sets per-frame uniforms once per program and pass

    // The material-facing uniforms (names starting with '_'), found at link time, so that
    // each draw sets every one of them: a property a material lacks gets its default, never
    // the value the previous material left on the shared program.
    enum class ParamType { Float, Vec4, Sampler2D, Other };
    struct Param {
        std::string name;
        ParamType type;
        int location;
    };
    std::vector<Param> params;

private:
    unsigned program_;
    std::string name_;
    std::unordered_map<std::string, int> uniforms_;
    std::unordered_map<std::string, int> units_;
};

class Shaders {
public:
    // Folders searched in order; by default the assets' "shaders" folder.
    static void SetSearchPaths(std::vector<std::string> folders);
    static const std::vector<std::string>& searchPaths();
    // Whether NAME.vert and NAME.frag exist in a shader folder (no GL needed).
    static bool Exists(const std::string& name);
    // The shader of that name, nullptr when its files are missing (no GL needed).
    static std::shared_ptr<Shader> Find(const std::string& name);
    // The program for the variant; needs a current context. Throws std::runtime_error naming
    // the file on a missing file or a compile or link error.
    static ShaderProgram& Get(const std::string& name, const std::vector<std::string>& keywords);
    // Forgets every program (call while the context that made them is current).
    static void Clear();
    static std::size_t cachedCount();
};

}  // namespace engine
