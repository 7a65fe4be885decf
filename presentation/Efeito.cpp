/*
 * Copies the component's grading values into a material looked up by name, then draws the camera
 * image through it. OnEnable and Start both lead to LoadMaterial, which sets colorMaterial, shader
 * and loadFault_. OnRenderImage reads those three on each pass and turns to PassThrough when the
 * material or shader is missing or the graded blit throws.
 */
#include "presentation/Efeito.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace slammed {
namespace {

const std::string kShaderName = "Hidden/Quenlor/ColorGrading";
const std::string kMaterialName = "ColorGrading";

// Made once: the per-frame writes must not build strings.
const std::string kColor = "_Color";
const std::string kContrast = "_Contrast";
const std::string kGamma = "_Gamma";
const std::string kExposure = "_Exposure";
const std::string kVignetteIntensity = "_VignetteIntensity";
const std::string kSaturation = "_Saturation";
const std::string kSaturOn = "SaturN_ON", kSaturOff = "SaturN_OFF";
const std::string kVignetteOn = "Vignette_ON", kVignetteOff = "Vignette_OFF";
const std::string kAcesOn = "ACES_ON", kAcesOff = "ACES_OFF";

}  // namespace

// A material already present is kept until Start; after a failed load, enabling the component
// again retries the lookup.
void Efeito::OnEnable() {
    if (!colorMaterial) LoadMaterial();
}

// Always, so a material the scene author set is replaced by the shared one.
void Efeito::Start() {
    LoadMaterial();
}

void Efeito::LoadMaterial() {
    shader = engine::Shaders::Find(kShaderName);
    // Recorded first, so a material fault found below overwrites it: with both missing, the log
    // names the material.
    loadFault_ = shader ? "" : "no shader \"" + kShaderName + "\"";
    try {
        colorMaterial = engine::Materials::Find(kMaterialName);
        if (!colorMaterial) loadFault_ = "no material resource \"" + kMaterialName + "\"";
    } catch (const std::runtime_error& e) {
        // Drops any earlier material too, so OnRenderImage takes the pass-through branch.
        colorMaterial = nullptr;
        loadFault_ = e.what();
    }
    if (colorMaterial && shader) colorMaterial->setShader(shader->name());
}

void Efeito::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (!colorMaterial) {
        PassThrough(source, destination, loadFault_);
        return;
    }
    engine::Material& m = *colorMaterial;
    // The fields hold thousandths: R = 250 is sent as 0.25. Alpha stays at 1.
    m.SetColor(kColor, {R / 1000.0f, G / 1000.0f, B / 1000.0f, 1.0f});
    m.SetFloat(kContrast, Contrast);
    m.SetFloat(kGamma, Gamma);
    m.SetFloat(kExposure, Exposure);
    m.SetFloat(kVignetteIntensity, vignetteIntensity);
    m.SetFloat(kSaturation, Saturation);

    // NaN compares false: saturation stays off, the vignette goes on.
    if (Saturation > 0) {
        m.DisableKeyword(kSaturOff);
        m.EnableKeyword(kSaturOn);
    } else {
        m.DisableKeyword(kSaturOn);
        m.EnableKeyword(kSaturOff);
    }
    // Only exactly 0 turns the vignette off; a negative intensity counts as on.
    if (vignetteIntensity == 0) {
        m.DisableKeyword(kVignetteOn);
        m.EnableKeyword(kVignetteOff);
    } else {
        m.DisableKeyword(kVignetteOff);
        m.EnableKeyword(kVignetteOn);
    }
    // Another value of the field leaves both as they were.
    if (toneMapping == ToneMapping::ACES) {
        m.DisableKeyword(kAcesOff);
        m.EnableKeyword(kAcesOn);
    }
    if (toneMapping == ToneMapping::None) {
        m.DisableKeyword(kAcesOn);
        m.EnableKeyword(kAcesOff);
    }

    // The material has already received this pass's values and keywords; only the graded draw is
    // skipped.
    if (!shader) {
        PassThrough(source, destination, loadFault_);
        return;
    }
    try {
        engine::Graphics::Blit(source, destination, m);
    } catch (const std::runtime_error& e) {
        PassThrough(source, destination, e.what());
    }
}

void Efeito::PassThrough(engine::RenderTexture& source, engine::RenderTexture& destination,
                         std::string_view why) {
    // The flag is not reset here, so a later failure with a different reason adds no second line.
    if (!faultLogged_) {
        faultLogged_ = true;
        // The reason is empty when a scene-set material made OnEnable skip the load and no shader
        // was set.
        engine::Log("Efeito: " + std::string(why.empty() ? "nothing to grade with" : why) +
                    "; the image passes through ungraded");
    }
    engine::Graphics::Blit(source, destination);
}

void Efeito::Describe(engine::TypeBuilder<Efeito>& t) {
    // The labels follow the enumerator values: ACES is 0, None is 1.
    t.enumField("toneMapping", &Efeito::toneMapping, {"ACES", "None"})
        .field("colorMaterial", &Efeito::colorMaterial)
        .field("shader", &Efeito::shader)
        .field("Exposure", &Efeito::Exposure)
        .field("Contrast", &Efeito::Contrast)
        .field("Saturation", &Efeito::Saturation)
        .field("Gamma", &Efeito::Gamma)
        .field("vignetteIntensity", &Efeito::vignetteIntensity)
        .field("R", &Efeito::R)
        .field("G", &Efeito::G)
        .field("B", &Efeito::B);
}

}  // namespace slammed
