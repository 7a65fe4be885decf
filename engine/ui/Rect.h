#pragma once
// Where a UI element sits: a rectangle in canvas units (x right, y down from the top-left of
// the parent's rectangle, or of the canvas). `anchor` is the point of the parent it hangs on
// (0..1 each way), `pivot` the point of itself placed there, `position` an offset from the
// anchor, `size` its width and height.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

class Rect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{160, 40};

    // In window pixels, as of the last layout (done at the start of each frame).
    const ScreenRect& screen() const { return screen_; }

private:
    friend class UiSystem;
    ScreenRect screen_;
};

// The root of a UI tree: its reference size is scaled to fit the window, so the layout keeps
// its proportions on any screen.
class Canvas : public Component {
public:
    float referenceWidth = 1280;
    float referenceHeight = 720;
};

}  // namespace engine
