#pragma once
// Colour grading on a camera: after it renders, one full-screen pass through the shared
// "ColorGrading" material with exposure, contrast, gamma, saturation, vignette, a colour term
// and the filmic curve. Every value and keyword is sent again before every pass, so several
// cameras can share the material. Without the material or its shader the image passes
// through unchanged and the log says why, once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace slammed {

enum class ToneMapping : std::int32_t { ACES = 0, None = 1 };

class Efeito : public engine::Component {
public:
    ToneMapping toneMapping = ToneMapping::ACES;
    std::shared_ptr<engine::Material> colorMaterial;
    std::shared_ptr<engine::Shader> shader;
    float Exposure = 0.3f;
    float Contrast = 1.14f;
    float Saturation = 0.0f;
    float Gamma = 0.4f;
    float vignetteIntensity = 0.0f;
    float R = 0.0f;  // thousandths
    float G = 0.0f;
    float B = 0.0f;

    void OnEnable() override;
    void Start() override;
    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;

    static void Describe(engine::TypeBuilder<Efeito>& t);

private:
    void LoadMaterial();
    void PassThrough(engine::RenderTexture& source, engine::RenderTexture& destination,
                     std::string_view why);
    std::string loadFault_;  // why the last load left nothing to grade with
    bool faultLogged_ = false;
};

}  // namespace slammed
