#pragma once
// Quality levels, in the order the game ships them (RESOURCES/quality.json):
//   {"levels": [{"name": "Low", "renderScale": 0.75, "shadowResolution": 512,
//                "shadows": "None", "antiAliasing": 0, "shadowDistance": 20}, ...],
//    "default": 1}
// The shadows setting can be changed on its own; choosing a level resets it to the level's.
#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { None, Hard, Soft };

struct QualityLevel {
    std::string name;
    float renderScale = 1.0f;     // of the output size, 0.25 .. 2
    int shadowResolution = 1024;  // texels per side of the shadow map
    ShadowQuality shadows = ShadowQuality::Hard;
    int antiAliasing = 0;          // MSAA samples: 0 (none), 2, 4 or 8
    float shadowDistance = 30.0f;  // metres from the camera that shadows cover
};

class QualitySettings {
public:
    // Loaded on first use from the first resource folder that has quality.json; a single
    // built-in level when none has. A broken file throws std::runtime_error naming it.
    static void Load(const std::string& path);
    static void LoadFromJson(const std::string& json, const std::string& file);

    static std::vector<std::string> Names();
    static int GetQualityLevel();
    static void SetQualityLevel(int index);       // clamped to the list
    static const QualityLevel& level(int index);  // clamped

    // The settings in force: the level's, with the shadows override applied.
    static QualityLevel current();
    static ShadowQuality shadows();
    static void SetShadows(ShadowQuality q);
};

}  // namespace engine
