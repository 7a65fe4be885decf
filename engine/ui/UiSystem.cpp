/*
 * Turns the object tree into a flat list of elements with screen rectangles, then uses that list
 * for both drawing and input. Layout has to run first: it fills order_ with parents before their
 * children, Draw walks it forward and hit() walks it backward, so what is painted last is hit
 * first. The list holds raw object pointers and must be rebuilt once an element in it is
 * destroyed. The press, drag and focus that span several events are kept as handles instead and
 * resolved again at each use.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"

namespace engine {

namespace {
// The cast is unchecked, so T has to be the type the handle was taken from; callers test the
// result for null before using it.
template <class T>
T* Live(Handle h) {
    return static_cast<T*>(static_cast<Component*>(HandleTable::Resolve(h)));
}
// Elements without one of these let the pointer through to what lies beneath. Only presence
// counts, so a disabled button still covers the elements under it.
bool Interactive(const Object& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<InputField>();
}
Vec4 Times(Vec4 a, Vec4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
// Canvas units times the scale, as whole pixels: NaN and negatives give 0, and a size far
// beyond any screen stays an int (the text raster clamps it further).
int Pixels(float v) {
    return v > 0 ? static_cast<int>(std::min(v, 1e7f)) : 0;
}
}  // namespace

void UiSystem::Layout(World& world, int width, int height) {
    order_.clear();
    for (auto& o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* canvas = o->GetComponent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const float rw = canvas->referenceWidth, rh = canvas->referenceHeight;
        // The smaller ratio keeps the whole reference area inside the window: 800x600 in a
        // 1600x900 window gives min(2, 1.5) = 1.5.
        scale_ = std::min(width / rw, height / rh);
        // A reference size of 0, below or NaN has no scale to give: draw at 1:1.
        if (!(rw > 0 && rh > 0) || !std::isfinite(scale_) || !(scale_ > 0)) {
            if (!badReferenceLogged_)
                Log("ui: canvas " + o->name() + " has reference size " + std::to_string(rw) + "x" +
                    std::to_string(rh) + "; drawn unscaled");
            // Set once and kept, since a bad canvas would otherwise log again at each layout.
            badReferenceLogged_ = true;
            scale_ = 1;
        }
        layout(*o, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
}

void UiSystem::layout(Object& o, const ScreenRect& parent) {
    // An object without a Rect adds no element and hands its parent's rectangle on to its children
    // unchanged.
    ScreenRect r = parent;
    if (auto* rect = o.GetComponent<Rect>()) {
        r.w = rect->size.x * scale_;
        r.h = rect->size.y * scale_;
        // The anchor picks a point in the parent and the pivot a point in the element. With a
        // parent at 0 of width 800, anchor 0.5, position 10, scale 2, pivot 0.5 and width 200
        // after scaling, x = 0 + 400 + 20 - 100 = 320.
        r.x =
            parent.x + rect->anchor.x * parent.w + rect->position.x * scale_ - rect->pivot.x * r.w;
        r.y =
            parent.y + rect->anchor.y * parent.h + rect->position.y * scale_ - rect->pivot.y * r.h;
        rect->screen_ = r;
        // Added before the children are visited, so they draw over their parent and are hit before
        // it.
        order_.push_back({&o, r});
    }
    for (Object* c : o.children())
        if (c->activeInHierarchy()) layout(*c, r);
}

Object* UiSystem::hit(float x, float y) const {
    // Activity is tested again because a click handled earlier in the same batch may have switched
    // an object off since the layout.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (it->object->activeInHierarchy() && it->rect.Contains(x, y) && Interactive(*it->object))
            return it->object;
    return nullptr;
}

void UiSystem::Pointer(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        Object* under = hit(e.x, e.y);
        // Hover follows the pointer; a touch hovers only while it is down.
        for (const Element& el : order_)
            if (auto* b = el.object->GetComponent<Button>())
                b->hovered_ = el.object == under && (e.id == 0 || e.kind != PointerEvent::Kind::Up);
        // A drag follows the pointer even when it has left the slider, and the release still
        // applies its own position before the drag is dropped below.
        if (auto* s = Live<Slider>(dragging_); s && e.kind != PointerEvent::Kind::Down) {
            const ScreenRect& r = s->object().GetComponent<Rect>()->screen();
            // A slider at x 100 and 200 wide with the pointer at 150 gets 0.25; a zero width is
            // skipped because it would divide by zero.
            if (r.w > 0) s->SetNormalizedValue((e.x - r.x) / r.w);
        }
        if (e.kind == PointerEvent::Kind::Down) {
            // A press anywhere but on the focused field ends its editing, and that includes a
            // press on empty space.
            if (auto* f = Live<InputField>(focused_); f && (!under || under != &f->object()))
                f->Blur();
            focused_ = {};
            pressed_ = dragging_ = {};
            if (!under) continue;
            // One press goes to one component: the first enabled one in the order button, slider,
            // input field.
            if (auto* b = under->GetComponent<Button>(); b && b->enabled() && b->interactable) {
                b->pressed_ = true;
                pressed_ = b->handle();
            } else if (auto* s = under->GetComponent<Slider>(); s && s->enabled()) {
                dragging_ = s->handle();
                const ScreenRect& r = under->GetComponent<Rect>()->screen();
                if (r.w > 0) s->SetNormalizedValue((e.x - r.x) / r.w);
            } else if (auto* f = under->GetComponent<InputField>(); f && f->enabled()) {
                f->Focus();
                focused_ = f->handle();
            }
        } else if (e.kind == PointerEvent::Kind::Up) {
            // The click fires on release, and only over the button that took the press; sliding
            // off before letting go cancels it.
            if (auto* b = Live<Button>(pressed_)) {
                b->pressed_ = false;
                if (under == &b->object()) World::Guard(b, "click", [&] { b->Click(); });
            }
            pressed_ = dragging_ = {};
        }
    }
}

void UiSystem::Keys(const InputState& keys, const std::string& typed,
                    const std::string& clipboard) {
    auto* f = Live<InputField>(focused_);
    // The handle alone does not prove focus: Type() can blur the field without touching focused_.
    if (!f || !f->focused() || !f->object().activeInHierarchy()) return;
    const bool ctrl = keys.held("left ctrl") || keys.held("right ctrl");
    // A paste takes the place of the typed text, so a "v" arriving with the shortcut is not
    // inserted as well.
    if (ctrl && keys.down("v"))
        f->Insert(clipboard);
    else if (!typed.empty())
        f->Insert(typed);
    // The editing keys run after the insert, so within one call they act on text that already
    // includes it.
    if (keys.down("backspace")) f->Backspace();
    if (keys.down("delete")) f->Delete();
    if (keys.down("left")) f->MoveCaret(-1);
    if (keys.down("right")) f->MoveCaret(1);
    if (keys.down("home")) f->CaretHome();
    if (keys.down("end")) f->CaretEnd();
    if (keys.down("return") || keys.down("escape")) {
        f->Blur();
        focused_ = {};
    }
}

std::vector<UiDrawItem> UiSystem::Draw(World& world) {
    std::vector<UiDrawItem> out;
    // Unscaled time keeps the caret blinking while game time is slowed or stopped.
    const double now = world.time().unscaledTime;
    for (const Element& el : order_) {
        Object& o = *el.object;
        if (!o.activeInHierarchy()) continue;
        const ScreenRect r = el.rect;
        if (auto* img = o.GetComponent<Image>(); img && img->enabled()) {
            // White leaves the image colour as it is when there is no button to tint it.
            Vec4 tint{1, 1, 1, 1};
            if (auto* b = o.GetComponent<Button>()) {
                switch (b->state()) {
                    case Button::State::Normal:
                        tint = b->normalColor;
                        break;
                    case Button::State::Highlighted:
                        tint = b->highlightedColor;
                        break;
                    case Button::State::Pressed:
                        tint = b->pressedColor;
                        break;
                    case Button::State::Disabled:
                        tint = b->disabledColor;
                        break;
                }
            }
            const Image::Area a = img->drawnArea({r.x, r.y, r.w, r.h});
            if (a.w > 0 && a.h > 0)
                out.push_back({{a.x, a.y, a.w, a.h}, Times(img->color, tint), nullptr});
        }
        if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) {
            const float t = s->normalizedValue();
            // For a slider 200 wide and 40 high at 0.25, the track is 10 high and starts 15 down,
            // the fill is 50 wide and the knob spans 30 to 70. At either end half the knob reaches
            // past the rectangle.
            const float track = std::max(4.0f, r.h * 0.25f);
            out.push_back(
                {{r.x, r.y + (r.h - track) / 2, r.w, track}, {0.15f, 0.15f, 0.18f, 0.9f}, nullptr});
            out.push_back(
                {{r.x, r.y + (r.h - track) / 2, r.w * t, track}, {0.95f, 0.55f, 0.1f, 1}, nullptr});
            const float knob = r.h;
            out.push_back(
                {{r.x + r.w * t - knob / 2, r.y, knob, knob}, {0.95f, 0.95f, 0.95f, 1}, nullptr});
        }
        if (auto* f = o.GetComponent<InputField>(); f && f->enabled()) {
            out.push_back({r, {0.96f, 0.96f, 0.96f, 1}, nullptr});
            const bool empty = f->text.empty();
            // A field 30 high gets 15 pixel text and a padding of 6; one 10 high would get 5,
            // raised to 8.
            const int px = std::max(8, Pixels(r.h * 0.5f));
            const float pad = r.h * 0.2f;
            // The image is cached by text and caret, so a blinking caret costs no measuring.
            const auto img = TextRaster::Field(empty ? f->placeholder : f->text, px,
                                               Pixels(r.w - 2 * pad), empty ? 0 : f->caret());
            const float tx = r.x + pad, ty = r.y + (r.h - img->height) / 2;
            if (img->width > 0)
                out.push_back(
                    {{tx, ty, static_cast<float>(img->width), static_cast<float>(img->height)},
                     empty ? Vec4{0.5f, 0.5f, 0.5f, 1} : Vec4{0.1f, 0.1f, 0.1f, 1},
                     img});
            // Time is cut into half seconds and the caret shows in the even ones: 1.2 s gives 2,
            // shown, and 1.7 s gives 3, hidden.
            if (f->focused() && static_cast<long long>(now * 2) % 2 == 0) {
                const float cx = tx + (empty ? 0 : img->caretX);
                out.push_back({{cx, r.y + pad, 2, r.h - 2 * pad}, {0.1f, 0.1f, 0.1f, 1}, nullptr});
            }
        }
        if (auto* txt = o.GetComponent<Text>(); txt && txt->enabled() && !txt->text.empty()) {
            const int px = std::max(6, Pixels(static_cast<float>(txt->fontSize) * scale_));
            const auto img = TextRaster::Get(txt->text, px, Pixels(r.w), Pixels(r.h));
            const float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
            float x = r.x;
            // Aligned by the rendered width: an image 80 wide in a rectangle at 100 of width 200
            // starts at 160 centred and at 220 on the right. Left is the starting value.
            if (txt->alignment == Text::Alignment::Center) x = r.x + (r.w - w) / 2;
            if (txt->alignment == Text::Alignment::Right) x = r.x + r.w - w;
            if (img->width > 0) out.push_back({{x, r.y + (r.h - h) / 2, w, h}, txt->color, img});
        }
    }
    return out;
}

// Takes the slider's own units, not the 0 to 1 fraction a drag sets. False means the slider was
// inactive and nothing changed.
bool UiSystem::SetSlider(Slider& slider, float value) {
    if (!slider.isActiveAndEnabled()) return false;
    slider.SetValue(value);
    return true;
}

bool UiSystem::Type(InputField& field, const std::string& text) {
    if (!field.isActiveAndEnabled()) return false;
    // Nothing here clears the text the field already holds; the new text is inserted into it.
    field.Focus();
    field.Insert(text);
    field.Blur();
    return true;
}

}  // namespace engine
