// No window, no events, a fixed clock: the game runs exactly the same frames every time.
#include "engine/platform/Platform.h"

namespace engine {
namespace {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(float dt) : dt_(dt) {}
    bool Init(std::string*) override { return true; }
    void Shutdown() override {}
    void PumpEvents(InputState&, PlatformEvents&) override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    float FrameDelta() override { return dt_; }
    int width() const override { return 1280; }
    int height() const override { return 720; }
    bool hasGraphics() const override { return false; }

private:
    float dt_;
};

}  // namespace

std::unique_ptr<Platform> CreateHeadlessPlatform(float dt) {
    return std::make_unique<HeadlessPlatform>(dt);
}

}  // namespace engine
