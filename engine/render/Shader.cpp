/*
 * Turns a shader name and a keyword set into a linked GL program and caches it. Shaders::Get
 * normalises the keywords, looks in the cache, and on a miss finds both files, rewrites their
 * version line, compiles, links and lists the uniforms that materials set. The search folders and
 * the cache live in one static State shared by the functions of Shaders. Looking names up needs no
 * GL, while Get and the destruction of programs, also through Clear, need the context current.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/platform/Assets.h"
#include "engine/platform/Paths.h"

namespace engine {
namespace {

struct State {
    std::vector<std::string> folders;
    bool foldersSet = false;
    std::map<std::string, std::unique_ptr<ShaderProgram>> programs;
};

State& state() {
    static State s;
    // The default folder is filled in on first use and only once, so a list given to
    // SetSearchPaths, even an empty one, is not overwritten later.
    if (!s.foldersSet) {
        s.folders = {AssetsDir() + "/shaders"};
        s.foldersSet = true;
    }
    return s;
}

std::string FindFile(const std::string& name, const char* ext) {
    return FindAsset(state().folders, name, {ext});
}

std::string ReadFile(const std::string& path) {
    std::string error;
    std::optional<std::string> text = ReadAsset(path, &error);
    if (!text) throw std::runtime_error("shader " + path + ": " + error);
    // Dereferencing the optional is not moved from implicitly on return; without std::move the
    // whole text would be copied.
    return std::move(*text);
}

bool DesktopGL() {
    return epoxy_is_desktop_gl();
}

// The version line for this context, then the keyword defines, then the source with its
// line numbers kept as in the file.
std::string Prepare(const std::string& source, const std::string& file,
                    const std::vector<std::string>& keywords) {
    std::string body = source;
    // Blank space before #version is tolerated, but a comment there is refused.
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && body.compare(start, 8, "#version") == 0) {
        const std::size_t end = body.find('\n', start);
        body = end == std::string::npos ? "" : body.substr(end + 1);
    } else {
        throw std::runtime_error("shader " + file + ": first line must be #version 300 es");
    }
    std::string out = DesktopGL() ? "#version 330 core\n" : "#version 300 es\n";
    // GLSL wants #version before anything else but comments and blank space, so the defines can
    // only go after it.
    for (const std::string& k : keywords) out += "#define " + k + "\n";
    out += "#line 2\n";
    out += body;
    return out;
}

// The caller owns the returned shader; a failed one is deleted before the throw.
GLuint Compile(GLenum kind, const std::string& source, const std::string& file) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminating NUL and is 0 when there is no log. At least
        // one byte keeps the string valid, and c_str() below drops the padding.
        std::string log(std::max(len, 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error("shader " + file + " does not compile: " + log.c_str());
    }
    return s;
}

// Expects sorted keywords without duplicates, or one variant would get several keys: "Lit" with
// FOG and SHADOWS gives "Lit FOG SHADOWS".
std::string KeyOf(const std::string& name, const std::vector<std::string>& keywords) {
    std::string key = name;
    for (const std::string& k : keywords) key += " " + k;
    return key;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

int ShaderProgram::Uniform(const std::string& uniform) {
    auto it = uniforms_.find(uniform);
    if (it != uniforms_.end()) return it->second;
    const int loc = glGetUniformLocation(program_, uniform.c_str());
    // A location of -1 is remembered too, so an absent uniform costs one GL query, not one per
    // draw.
    uniforms_.emplace(uniform, loc);
    return loc;
}

int ShaderProgram::SamplerUnit(const std::string& uniform) {
    auto it = units_.find(uniform);
    if (it != units_.end()) return it->second;
    // The count before insertion is the next free unit: the first sampler gets 0, the second 1.
    // Only the number is chosen here; binding the texture and setting the uniform are up to the
    // caller.
    const int unit = int(units_.size());
    units_.emplace(uniform, unit);
    return unit;
}

void Shaders::SetSearchPaths(std::vector<std::string> folders) {
    // Cached programs stay, as their keys hold no folder; call Clear to have them rebuilt from the
    // new folders.
    state().folders = std::move(folders);
}

const std::vector<std::string>& Shaders::searchPaths() {
    return state().folders;
}

bool Shaders::Exists(const std::string& name) {
    return !FindFile(name, ".vert").empty() && !FindFile(name, ".frag").empty();
}

std::shared_ptr<Shader> Shaders::Find(const std::string& name) {
    return Exists(name) ? std::make_shared<Shader>(name) : nullptr;
}

ShaderProgram& Shaders::Get(const std::string& name, const std::vector<std::string>& keywords) {
    // Order and repeats must not matter: {B, A, B} and {A, B} both become {A, B} and share one
    // program.
    std::vector<std::string> sorted = keywords;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    State& s = state();
    const std::string key = KeyOf(name, sorted);
    if (auto it = s.programs.find(key); it != s.programs.end()) return *it->second;

    const std::string vertFile = FindFile(name, ".vert");
    const std::string fragFile = FindFile(name, ".frag");
    if (vertFile.empty() || fragFile.empty())
        throw std::runtime_error("shader " + name + ": no " + name +
                                 (vertFile.empty() ? ".vert" : ".frag") + " in the shader folders");
    const GLuint vs =
        Compile(GL_VERTEX_SHADER, Prepare(ReadFile(vertFile), vertFile, sorted), vertFile);
    GLuint fs = 0;
    // The vertex shader is a bare GL handle, so it must be deleted by hand if reading, preparing
    // or compiling the fragment file throws.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, Prepare(ReadFile(fragFile), fragFile, sorted), fragFile);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Fixed attribute slots, shared by every mesh's vertex array.
    glBindAttribLocation(prog, 0, "a_Position");
    glBindAttribLocation(prog, 1, "a_Normal");
    glBindAttribLocation(prog, 2, "a_UV");
    glBindAttribLocation(prog, 3, "a_Color");
    // Attribute bindings take effect only at link time, so they have to come before this call.
    glLinkProgram(prog);
    // GL only flags attached shaders for deletion and frees them with the program, so this is fine
    // before the link status is read.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(std::max(len, 1), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        glDeleteProgram(prog);
        throw std::runtime_error("shader " + name + " (" + vertFile + ", " + fragFile +
                                 ") does not link: " + log.c_str());
    }
    // From here the object owns the program, and an exception below would delete it.
    auto program = std::make_unique<ShaderProgram>(prog, name);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof buf, &len, &size, &type, buf);
        const std::string uniform(buf, std::size_t(len));
        // Uniforms without the leading underscore are left to callers, who reach them through
        // Uniform().
        if (uniform.empty() || uniform[0] != '_') continue;
        using T = ShaderProgram::ParamType;
        const T t = type == GL_FLOAT        ? T::Float
                    : type == GL_FLOAT_VEC4 ? T::Vec4
                    : type == GL_SAMPLER_2D ? T::Sampler2D
                                            : T::Other;
        program->params.push_back({uniform, t, glGetUniformLocation(prog, buf)});
    }
    ShaderProgram& ref = *program;
    // Stored only after everything succeeded, so a failed build is tried again on the next call.
    // The map holds pointers, so the returned reference survives later insertions, until Clear.
    s.programs.emplace(key, std::move(program));
    return ref;
}

void Shaders::Clear() {
    // Destroys the programs, so references obtained from Get dangle afterwards; the search folders
    // are kept.
    state().programs.clear();
}

std::size_t Shaders::cachedCount() {
    return state().programs.size();
}

}  // namespace engine
