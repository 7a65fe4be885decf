#pragma once
// The demo networks' full-screen ad, drawn with the engine's own UI over every scene: a card
// for interstitials and a short animated video for videos. While it is up its backdrop takes
// every pointer press, so nothing beneath gets a click. It lives in the persistent scene and,
// after a scene change, builds itself again so that it still draws last.
//
// Buttons, by object name (the script harness clicks them): "AdClose" closes the card,
// "AdSkip" skips the video; it appears kSkipAfter seconds into the video.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
class Rect;
}  // namespace engine

namespace engine::ads {

class AdOverlay : public Component {
public:
    enum class Kind { Card, Video };
    enum class Outcome { Closed, Skipped, Finished };

    static constexpr float kVideoSeconds = 5.5f;
    static constexpr float kSkipAfter = 2.0f;

    // Puts an ad on screen; `done` is called once when the player ends it. Returns false, and
    // shows nothing, when an ad is already up or there is no world.
    static bool Open(Kind kind, std::function<void(Outcome)> done);
    static bool Showing();

    void Update() override;

    // Seconds of unscaled time the ad has been up.
    float elapsed() const;

private:
    struct Show {
        Kind kind = Kind::Card;
        float elapsed = 0;
        int generation = 0;  // of the scenes it was last built over
        std::function<void(Outcome)> done;
    };
    static AdOverlay& Build(std::shared_ptr<Show> show);
    void BuildCard();
    void BuildVideo();
    void Animate();
    void End(Outcome outcome);

    std::shared_ptr<Show> show_;
    bool over_ = false;  // ended or replaced; the object goes at the end of the frame
    Ref<Image> backdrop_;
    Ref<Object> skip_, skipWait_;
    Ref<Text> countdown_, skipWaitText_;
    Ref<Image> progress_;
    Ref<Rect> car_;
    Ref<Rect> movers_[24];
    int moverCount_ = 0;
};

}  // namespace engine::ads
