/*
 * Fills the shared Registry with the engine's component types in one call to RegisterEngineTypes.
 * The kinds are registered first, then types are added by name; where a TypeBuilder wraps the
 * entry returned by Add, fields, enum names and operations are attached to it in a chain. The
 * registered strings are independent of the C++ members, so renaming a member leaves its
 * registered name as it was. Render and physics types are added by functions of their own, called
 * from the same place.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipKind.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/core/Curve.h"
#include "engine/core/FieldKind.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/ActiveToggle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyButton.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterEngineTypes() {
    // All four kind registrations come before the first Add, so the kinds are in place when fields
    // are described.
    RegisterCoreKinds();
    RegisterSceneKinds();
    RegisterClipKind();
    RegisterCurveKind();
    Registry& r = Registry::instance();
    TypeBuilder<Rect>(r.Add<Rect>("Rect"))
        .field("anchor", &Rect::anchor)
        .field("pivot", &Rect::pivot)
        .field("position", &Rect::position)
        .field("size", &Rect::size);
    TypeBuilder<Canvas>(r.Add<Canvas>("Canvas"))
        .field("referenceWidth", &Canvas::referenceWidth)
        .field("referenceHeight", &Canvas::referenceHeight);
    TypeBuilder<Text>(r.Add<Text>("Text"))
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .enumField("alignment", &Text::alignment, {"Left", "Center", "Right"});
    TypeBuilder<Button>(r.Add<Button>("Button"))
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
    // The only type given an operation in this function: op takes a member function to call, where
    // field takes a data member to read or set.
    TypeBuilder<ActiveToggle>(r.Add<ActiveToggle>("ActiveToggle"))
        .field("target", &ActiveToggle::target)
        .field("label", &ActiveToggle::label)
        .field("onText", &ActiveToggle::onText)
        .field("offText", &ActiveToggle::offText)
        .op("Toggle", &ActiveToggle::Toggle);
    TypeBuilder<ClickBinding>(r.Add<ClickBinding>("ClickBinding"))
        .field("button", &ClickBinding::button)
        .field("onClick", &ClickBinding::onClick);
    // The enum lists go by position: for fillMethod, "Horizontal" is entry 0 and "Radial360" entry
    // 4. Reordering the enumerators in Image means reordering these lists too.
    TypeBuilder<Image>(r.Add<Image>("Image"))
        .field("color", &Image::color)
        .enumField("type", &Image::type, {"Simple", "Sliced", "Tiled", "Filled"})
        .enumField("fillMethod", &Image::fillMethod,
                   {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"})
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);
    // The reference returned by Add is dropped for these two, so this function attaches no fields
    // to them.
    r.Add<Slider>("Slider");
    r.Add<KeyButton>("KeyButton");
    TypeBuilder<InputField>(r.Add<InputField>("InputField"))
        .field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit);
    RegisterRenderTypes();
    r.Add<AudioSource>("AudioSource");
    r.Add<MusicPlayer>("MusicPlayer");
    RegisterPhysicsTypes();
}

}  // namespace engine
