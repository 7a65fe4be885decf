#pragma once
// The UI of the world: lays out every Rect under an active Canvas for the window size,
// routes pointer, touch and typed text to buttons, sliders and input fields, and lists what
// to draw, back to front. Hit tests take the topmost element, the one drawn last.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Rect.h"

namespace engine {

class World;
class InputState;
class Button;
class Slider;
class InputField;
struct TextImage;

struct UiDrawItem {
    ScreenRect rect;
    Vec4 color{1, 1, 1, 1};
    std::shared_ptr<const TextImage> text;  // null: a plain coloured rectangle
};

class UiSystem {
public:
    void Layout(World& world, int width, int height);
    void Pointer(const std::vector<PointerEvent>& events);
    // Typed text and editing keys go to the focused input field.
    void Keys(const InputState& keys, const std::string& typed, const std::string& clipboard);
    std::vector<UiDrawItem> Draw(World& world);
    float scale() const { return scale_; }

    // The harness's gestures, by object; each behaves as the pointer would.
    static bool SetSlider(Slider& slider, float value);
    static bool Type(InputField& field, const std::string& text);

private:
    struct Element {
        Object* object;
        ScreenRect rect;
    };
    void layout(Object& o, const ScreenRect& parent);
    Object* hit(float x, float y) const;

    std::vector<Element> order_;  // draw order of this frame's layout
    float scale_ = 1;
    bool badReferenceLogged_ = false;
    Handle pressed_{}, dragging_{}, focused_{};
};

}  // namespace engine
