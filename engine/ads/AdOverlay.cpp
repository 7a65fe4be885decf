/*
 * Builds a tree of UI objects for one ad and drives it by elapsed unscaled time until it ends.
 * Open creates a Show, Build makes the objects around it, Update advances the time and calls
 * Animate, and End destroys the tree and reports the outcome. The Show can outlive a tree: after a
 * scene change a new tree takes over the same Show, so the time and the callback carry on.
 * g_current names the overlay that is up and keeps a second one from opening.
 */
#include "engine/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine::ads {

namespace {
Ref<Object> g_current;

constexpr float kW = 1280, kH = 720;  // the canvas the ad is laid out on
// Together these make 24, the size of movers_; raising one of them needs a larger array.
constexpr int kConfetti = 12, kStreaks = 6, kDashes = 6;

Vec4 Rgb(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}
// Converts hue, saturation and value to RGB, with hue as a fraction of the full circle that wraps:
// Hue(0.5, 1, 1) lands in sector 3 and gives {0, 1, 1}.
Vec4 Hue(float h, float s, float v) {
    h = h - std::floor(h);
    const float i = std::floor(h * 6), f = h * 6 - i;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Rounding can leave h at exactly 1 for a tiny negative hue; the remainder then maps sector 6
    // back to 0.
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// A rectangle hung on `parent` by its top-left corner unless told otherwise.
Object& Box(Object& parent, const char* name, Vec2 pos, Vec2 size, Vec4 color, Vec2 anchor = {0, 0},
            Vec2 pivot = {0, 0}) {
    Object& o = World::current().CreateObject(name, &parent);
    auto& r = o.AddComponent<Rect>();
    r.anchor = anchor;
    r.pivot = pivot;
    r.position = pos;
    r.size = size;
    // With an alpha of 0 the box gets no Image and serves only as a frame for its children or for
    // a text.
    if (color.w > 0) o.AddComponent<Image>().color = color;
    return o;
}
Text& Label(Object& parent, const char* name, const std::string& text, int size, Vec4 color,
            Vec2 pos, Vec2 box, Vec2 anchor = {0, 0}, Vec2 pivot = {0, 0},
            Text::Alignment align = Text::Alignment::Center) {
    Object& o = Box(parent, name, pos, box, {0, 0, 0, 0}, anchor, pivot);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    return t;
}
// A button that keeps its colours: hover and press only darken it a little.
Button& Press(Object& o) {
    auto& b = o.AddComponent<Button>();
    b.highlightedColor = {0.92f, 0.92f, 0.92f, 1};
    b.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    return b;
}
}  // namespace

bool AdOverlay::Showing() {
    return static_cast<bool>(g_current);
}

bool AdOverlay::Open(Kind kind, std::function<void(Outcome)> done) {
    // A refused call drops `done` without calling it, so the caller has to act on the false.
    if (!World::exists() || Showing()) return false;
    // Shared, because a rebuild after a scene change hands this same state to a new overlay while
    // the old one still exists.
    auto show = std::make_shared<Show>();
    show->kind = kind;
    show->done = std::move(done);
    Build(std::move(show));
    return true;
}

float AdOverlay::elapsed() const {
    return show_ ? show_->elapsed : 0;
}

AdOverlay& AdOverlay::Build(std::shared_ptr<Show> show) {
    World& world = World::current();
    Object& root = world.CreateObject("AdOverlay");
    world.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>();
    auto& self = root.AddComponent<AdOverlay>();
    // Stamped on each build; Update compares it with the world's number to notice a newly loaded
    // scene.
    show->generation = world.sceneGeneration();
    self.show_ = std::move(show);
    // The backdrop covers any window shape, and as a button it takes every press.
    Object& back = Box(root, "AdBackdrop", {0, 0}, {8000, 8000}, Rgb(0.02f, 0.02f, 0.05f, 0.88f),
                       {0.5f, 0.5f}, {0.5f, 0.5f});
    auto& blocker = back.AddComponent<Button>();
    // One colour for all three states, so the backdrop does not react visibly to the pointer.
    blocker.highlightedColor = blocker.pressedColor = blocker.normalColor;
    self.backdrop_ = back.GetComponent<Image>();
    if (self.show_->kind == Kind::Card)
        self.BuildCard();
    else
        self.BuildVideo();
    g_current = root;
    // Places everything before the first Update. After a rebuild it also resumes the picture at
    // the time already reached.
    self.Animate();
    return self;
}

// Lays out a still picture. No part is kept in a member, since Animate does nothing for a card.
void AdOverlay::BuildCard() {
    Object& root = object();
    const Vec2 mid{0.5f, 0.5f};
    Object& card = Box(root, "AdCard", {0, 0}, {760, 540}, Rgb(0.97f, 0.97f, 0.95f), mid, mid);
    Box(card, "AdCardHeader", {0, 0}, {760, 56}, Rgb(0.93f, 0.42f, 0.08f));
    Label(card, "AdSponsored", "Sponsored", 24, Rgb(1, 1, 1), {24, 0}, {300, 56}, {0, 0}, {0, 0},
          Text::Alignment::Left);
    // The product picture: a tyre over a teal ground with speed stripes.
    Object& pic = Box(card, "AdPicture", {0, 56}, {760, 230}, Rgb(0.05f, 0.45f, 0.5f));
    // Each stripe starts 30 further right and 32 lower and is 40 shorter: the last is at {130,
    // 156} and 140 wide.
    for (int i = 0; i < 4; ++i)
        Box(pic, "AdStripe", {40.0f + 30 * i, 60.0f + 32 * i}, {260.0f - 40 * i, 10},
            Rgb(0.4f, 0.85f, 0.85f, 0.8f));
    Object& tyre = Box(pic, "AdTyre", {40, 0}, {190, 190}, Rgb(0.08f, 0.08f, 0.09f), mid, mid);
    Box(tyre, "AdRim", {0, 0}, {120, 120}, Rgb(0.78f, 0.8f, 0.84f), mid, mid);
    Box(tyre, "AdHub", {0, 0}, {44, 44}, Rgb(0.35f, 0.36f, 0.4f), mid, mid);
    // Anchor and pivot {1, 0} hang the badge by its top-right corner, so a negative x moves it
    // inward.
    Object& tag =
        Box(pic, "AdBadge", {-24, 24}, {130, 56}, Rgb(0.85f, 0.1f, 0.15f), {1, 0}, {1, 0});
    Label(tag, "AdBadgeText", "-30%", 34, Rgb(1, 1, 1), {0, 0}, {130, 56});
    Label(card, "AdTitle", "GripMax Street Tyres", 44, Rgb(0.1f, 0.1f, 0.12f), {0, 300}, {760, 60},
          {0.5f, 0}, {0.5f, 0});
    Label(card, "AdTagline", "Low, wide and sticky. This week only in every tyre shop.", 24,
          Rgb(0.35f, 0.35f, 0.38f), {0, 362}, {700, 40}, {0.5f, 0}, {0.5f, 0});
    Object& cta = Box(card, "AdLearnMore", {0, -36}, {320, 64}, Rgb(0.93f, 0.42f, 0.08f), {0.5f, 1},
                      {0.5f, 1});
    Label(cta, "AdLearnMoreText", "Learn more", 30, Rgb(1, 1, 1), {0, 0}, {320, 64});
    Object& close =
        Box(card, "AdClose", {-8, 8}, {44, 44}, Rgb(0.15f, 0.15f, 0.18f, 0.9f), {1, 0}, {1, 0});
    Label(close, "AdCloseText", "\xE2\x9C\x95", 26, Rgb(1, 1, 1), {0, 0}, {44, 44});
    Press(close).AddListener([this] { End(Outcome::Closed); });
}

// Lays out the video and keeps the parts that move. movers_ is filled as streaks, confetti,
// dashes, and Animate walks it in that same order, so the two must change together.
void AdOverlay::BuildVideo() {
    Object& root = object();
    const Vec2 mid{0.5f, 0.5f};
    Object& stage = Box(root, "AdStage", {0, 0}, {kW, kH}, {0, 0, 0, 0}, mid, mid);
    for (int i = 0; i < kStreaks; ++i)
        movers_[moverCount_++] =
            Box(stage, "AdStreak", {0, 230.0f + 45 * i}, {220, 6}, Rgb(1, 1, 1, 0.35f))
                .GetComponent<Rect>();
    for (int i = 0; i < kConfetti; ++i)
        movers_[moverCount_++] =
            Box(stage, "AdConfetti", {0, 0}, {22.0f + 6 * (i % 4), 22.0f + 6 * (i % 4)},
                Hue(i / static_cast<float>(kConfetti), 0.75f, 1))
                .GetComponent<Rect>();
    Box(stage, "AdRoad", {0, 540}, {kW, 180}, Rgb(0.12f, 0.12f, 0.14f));
    for (int i = 0; i < kDashes; ++i)
        movers_[moverCount_++] =
            Box(stage, "AdDash", {0, 622}, {120, 12}, Rgb(1, 0.85f, 0.2f)).GetComponent<Rect>();
    // A low car: body, cabin, two wheels with rims.
    Object& car = Box(stage, "AdCar", {0, 0}, {380, 150}, {0, 0, 0, 0});
    Box(car, "AdCabin", {95, 20}, {190, 58}, Rgb(0.1f, 0.12f, 0.2f));
    Box(car, "AdBody", {0, 70}, {380, 62}, Rgb(0.95f, 0.2f, 0.45f));
    Box(car, "AdLamp", {356, 82}, {24, 16}, Rgb(1, 0.95f, 0.6f));
    for (float x : {50.0f, 260.0f}) {
        Object& w = Box(car, "AdWheel", {x, 100}, {70, 70}, Rgb(0.05f, 0.05f, 0.05f));
        Box(w, "AdWheelRim", {0, 0}, {34, 34}, Rgb(0.85f, 0.85f, 0.9f), mid, mid);
    }
    car_ = car.GetComponent<Rect>();
    Label(stage, "AdProduct", "NITRO FIZZ", 84, Rgb(1, 1, 1), {0, 40}, {900, 100}, {0.5f, 0},
          {0.5f, 0});
    Label(stage, "AdSlogan", "The soda that rides low.", 34, Rgb(1, 0.92f, 0.5f), {0, 140},
          {900, 50}, {0.5f, 0}, {0.5f, 0});
    Object& badge = Box(stage, "AdBadge", {24, 24}, {64, 36}, Rgb(1, 0.8f, 0.1f));
    Label(badge, "AdBadgeText", "Ad", 24, Rgb(0.1f, 0.1f, 0.1f), {0, 0}, {64, 36});
    Object& count =
        Box(stage, "AdCountdown", {-24, 24}, {64, 64}, Rgb(0, 0, 0, 0.55f), {1, 0}, {1, 0});
    countdown_ = &Label(count, "AdCountdownText", "", 34, Rgb(1, 1, 1), {0, 0}, {64, 64});
    // The waiting note and the skip button take the same place in the corner; Animate shows one or
    // the other.
    Object& wait =
        Box(stage, "AdSkipWait", {-24, -40}, {260, 56}, Rgb(0, 0, 0, 0.55f), {1, 1}, {1, 1});
    skipWaitText_ =
        &Label(wait, "AdSkipWaitText", "", 24, Rgb(0.85f, 0.85f, 0.85f), {0, 0}, {260, 56});
    skipWait_ = wait;
    Object& skip = Box(stage, "AdSkip", {-24, -40}, {260, 56}, Rgb(0.05f, 0.05f, 0.08f, 0.85f),
                       {1, 1}, {1, 1});
    Label(skip, "AdSkipText", "Skip ad  \xE2\x96\xB6", 28, Rgb(1, 1, 1), {0, 0}, {260, 56});
    Press(skip).AddListener([this] { End(Outcome::Skipped); });
    skip.SetActive(false);
    skip_ = skip;
    Object& bar = Box(stage, "AdProgress", {0, 0}, {kW, 10}, Rgb(1, 0.8f, 0.1f), {0, 1}, {0, 1});
    auto* img = bar.GetComponent<Image>();
    // Filled makes fillAmount draw a share of the bar, so its size need not change.
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    progress_ = img;
}

// Computes each position and text from the elapsed time alone and accumulates nothing, which is
// what lets a rebuilt overlay continue without a jump.
void AdOverlay::Animate() {
    const float t = show_->elapsed;
    // Apart from backdrop_, the parts used below are set only by BuildVideo and are empty for a
    // card.
    if (show_->kind == Kind::Card) return;
    backdrop_->color =
        Hue(0.78f + 0.06f * std::sin(t * 1.3f), 0.7f, 0.45f + 0.08f * std::sin(t * 3));
    int m = 0;
    for (int i = 0; i < kStreaks; ++i, ++m) {
        const float speed = 900 + 170 * i;
        // A streak enters at the right edge and wraps once its own 220 width has passed the left
        // one. The first, at 900 per second, is at 380 after one second and, wrapped, at 980 after
        // two.
        movers_[m]->position.x = kW - std::fmod(t * speed + 210 * i, kW + 220);
    }
    // Sine paths with a different pace per piece. The lowest y is 500 and the largest piece is 40
    // high, so none goes below the road's top at 540.
    for (int i = 0; i < kConfetti; ++i, ++m) {
        const float a = 0.7f + 0.13f * i, b = 1.1f + 0.09f * i;
        movers_[m]->position = {640 + 560 * std::sin(a * t + i),
                                300 + 200 * std::sin(b * t + 2 * i)};
    }
    for (int i = 0; i < kDashes; ++i, ++m)
        movers_[m]->position.x = kW - std::fmod(t * 700 + 240 * i, kW + 240);
    // The car drives in, then stays in the middle, bouncing on its springs.
    const float in = std::min(t / 1.6f, 1.0f);
    // Fast at first, then slowing: at 0.8 seconds `in` is 0.5, ease is 0.75 and x is 237.5. The
    // final 450 centres the 380 wide car on the stage.
    const float ease = 1 - (1 - in) * (1 - in);
    car_->position = {-400 + ease * (450 + 400), 400 + 4 * std::sin(t * 14)};
    const float left = std::max(0.0f, kVideoSeconds - t);
    // Rounded up, so the count starts at 6 for 5.5 seconds and reaches 0 only when no time is
    // left.
    countdown_->text = std::to_string(static_cast<int>(std::ceil(left)));
    const bool canSkip = t >= kSkipAfter;
    skip_->SetActive(canSkip);
    skipWait_->SetActive(!canSkip);
    skipWaitText_->text = "Skip in " + std::to_string(static_cast<int>(std::ceil(kSkipAfter - t)));
    progress_->fillAmount = std::min(t / kVideoSeconds, 1.0f);
}

void AdOverlay::Update() {
    // A destroyed object stays until the end of the frame, so an ended overlay must not advance
    // the shared time.
    if (over_) return;
    show_->elapsed += Time::unscaledDeltaTime();
    // A scene loaded since the ad was built drew over it: build it again on top.
    if (show_->generation != World::current().sceneGeneration()) {
        // The old overlay is marked over and g_current cleared before Build, which sets g_current
        // to the new one; clearing it afterwards would make Showing() false with an ad up. The
        // callback stays in the Show and is not called here.
        over_ = true;
        g_current = nullptr;
        World::current().Destroy(object());
        Build(show_);
        return;
    }
    if (show_->kind == Kind::Video && show_->elapsed >= kVideoSeconds) {
        End(Outcome::Finished);
        return;
    }
    Animate();
}

// Ends the ad once, whichever of a button or the clock comes first; later calls return at over_.
void AdOverlay::End(Outcome outcome) {
    if (over_) return;
    over_ = true;
    g_current = nullptr;
    World::current().Destroy(object());
    // Called last, with g_current already clear, so the callback can open another ad at once. An
    // empty callback is skipped.
    if (auto done = std::move(show_->done)) done(outcome);
}

}  // namespace engine::ads
