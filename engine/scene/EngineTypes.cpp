#include "engine/scene/EngineTypes.h"

#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterEngineTypes() {
    Registry& r = Registry::instance();
    TypeBuilder<Text>(r.Add<Text>("Text")).field("text", &Text::text);
    TypeBuilder<Button>(r.Add<Button>("Button"))
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick);
    TypeBuilder<Image>(r.Add<Image>("Image"))
        .enumField("type", &Image::type, {"Simple", "Sliced", "Tiled", "Filled"})
        .enumField("fillMethod", &Image::fillMethod,
                   {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"})
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);
    TypeBuilder<Camera>(r.Add<Camera>("Camera"))
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);
}

}  // namespace engine
