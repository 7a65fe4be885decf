// The skin button: a PNG or JPEG from the typed address becomes this object's texture; a
// failed or unusable download changes nothing and says why once; the frame loop never waits.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "presentation/URL_texture.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

using engine::Texture;
using Strings = std::vector<std::string>;

namespace {

using Clock = std::chrono::steady_clock;

// The image writer may deliver its output in several pieces, so each call appends to the string
// passed as context instead of replacing it.
void Append(void* ctx, void* data, int size) {
    auto* s = static_cast<std::string*>(ctx);
    s->append(static_cast<char*>(data), std::size_t(size));
}

// Returns an encoded picture of the given size with varied content: each byte is its index times
// 7, wrapped at 256, so index 40 gives 280 - 256 = 24. The tests recognise a picture by its size,
// not by its pixels.
std::string Picture(int w, int h, bool jpeg) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7);
    std::string out;
    if (jpeg)
        stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 90);
    else
        stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// A real PNG header claiming a size; the pixels never come.
std::string PngClaiming(std::uint32_t w, std::uint32_t h) {
    // In a PNG the width sits at bytes 16 to 19 and the height at 20 to 23, most significant byte
    // first: 20000 is 0x4E20 and becomes 00 00 4E 20. The cut at 33 keeps the 8-byte signature and
    // the whole 25-byte header chunk and drops everything after it.
    std::string png = Picture(1, 1, false);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(w >> (24 - 8 * i));
        png[20 + i] = char(h >> (24 - 8 * i));
    }
    return png.substr(0, 33);
}

// Drives the skin button against a local server. Press types an address and clicks, the Run
// helpers step frames until the download routine has ended, and the tests then look at the car's
// texture and at the log.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Network::ForceInterfaceUp(true);  // whatever this machine has
        t.Load("skin_car");
        t.Frames(1);
        car = t.Get<engine::MeshRenderer>("Car");
        twin = t.Get<engine::MeshRenderer>("Twin");
        skin = t.Get<slammed::URL_texture>("Car");
        field = t.Get<engine::InputField>("Address");
        ASSERT_TRUE(car && twin && skin && field);
        // What the car wears before: its own copy of the paint with a 2x2 picture.
        before = std::make_shared<Texture>(2, 2);
        car->material().SetTexture("_MainTex", before);
    }
    // The network overrides are static and would otherwise leak into later tests; nullopt hands
    // the interface question back to the machine.
    void TearDown() override {
        engine::Network::ForceInterfaceUp(std::nullopt);
        engine::Network::SetOffline(false);
    }
    // The text has to be set before the click, because the address is taken at that moment.
    void Press(const std::string& address) {
        field->text = address;
        EXPECT_TRUE(t.Get<engine::Button>("Skin")->Click());
    }
    // Runs frames until `done` or 15 s; returns the frames run.
    int RunUntil(const std::function<bool()>& done) {
        // Longer than the 10 s limit on a download, so a stalled transfer can run into its own
        // timeout before this loop gives up.
        const auto until = Clock::now() + std::chrono::seconds(15);
        int frames = 0;
        while (!done() && Clock::now() < until) {
            t.Frames(1);
            ++frames;
            // Yields the processor so that the transfer and the server can make progress, and
            // keeps the loop from spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }
    void RunUntilNoRoutines() {
        // RunUntil gives up silently at its deadline, so the assertion turns a stuck routine into
        // a failure. A fatal assertion in a helper returns from the helper only; the calling test
        // goes on.
        RunUntil([&] { return t.world().routineCount() == 0; });
        ASSERT_EQ(t.world().routineCount(), 0u);
    }
    // The tests compare this pointer with the original picture. The fixture keeps that picture
    // alive, so its address cannot be reused by a newly downloaded texture.
    Texture* Skin() { return car->materialFor(0)->GetTexture("_MainTex"); }

    test::TestWorld t;
    test::LoopbackServer server;
    engine::MeshRenderer* car = nullptr;
    engine::MeshRenderer* twin = nullptr;
    slammed::URL_texture* skin = nullptr;
    engine::InputField* field = nullptr;
    std::shared_ptr<Texture> before;
};

TEST_F(SkinTest, APngOrAJpegBecomesTheTextureOfThisObjectOnly) {
    server.Serve("/skin.png", test::Ok(Picture(64, 32, false)));
    server.Serve("/skin.jpg", test::Ok(Picture(48, 40, true)));
    // The redirect is followed, but the component's url field keeps the typed address, as the loop
    // checks.
    server.Serve("/moved", test::Redirect("/skin.png"));
    struct Case {
        std::string path;
        int w, h;
    };
    for (const Case& c :
         {Case{"/skin.png", 64, 32}, Case{"/skin.jpg", 48, 40}, Case{"/moved", 64, 32}}) {
        // Neighbouring cases differ in size, so a press that applied nothing would leave the
        // previous size and fail, even though the texture already differs from the original by
        // then.
        Press(server.Url(c.path));
        EXPECT_EQ(skin->url, server.Url(c.path));
        RunUntilNoRoutines();
        ASSERT_NE(Skin(), before.get()) << c.path;
        EXPECT_EQ(Skin()->width(), c.w) << c.path;
        EXPECT_EQ(Skin()->height(), c.h) << c.path;
        EXPECT_FALSE(Skin()->mipmaps);
        EXPECT_EQ(t.Log(), Strings{}) << c.path;
    }
    // 64 is the width of the last picture applied to the car. The twin started from the same
    // paint, so finding it here would mean the shared material had been changed.
    Texture* shared = twin->materialFor(0)->GetTexture("_MainTex");
    EXPECT_TRUE(shared == nullptr || shared->width() != 64) << "the twin keeps its paint";
}

TEST_F(SkinTest, ABadDownloadLeavesTheTextureAndSaysWhyOnce) {
    const std::string png = Picture(16, 16, false), jpg = Picture(16, 16, true);
    const std::string mib(std::size_t(1) << 20, 'x');
    // The body is a valid picture, so a refusal can only come from the status code.
    server.Serve("/gone.png", test::Page(404, png));
    // The header claims a PNG while the body is HTML: the format is judged by the bytes, not by
    // the declared type.
    server.Serve("/page.html",
                 test::Page(200, "<html><body>hi</body></html>", {"Content-Type: image/png"}));
    // The closing chunk takes the last 12 bytes, so dropping 20 also cuts 8 bytes off the pixel
    // data chunk, whose stated length then runs past the end.
    server.Serve("/cut.png", test::Ok(png.substr(0, png.size() - 20)));
    server.Serve("/cut.jpg", test::Ok(jpg.substr(0, jpg.size() / 2)));
    // 17 pieces of 1 MiB pass the 16 MiB limit by one. The second route announces no length, so
    // the limit also has to hold for bytes as they arrive.
    server.Serve("/big", test::Large(mib, 17, true));
    server.Serve("/bignolength", test::Large(mib, 17, false));
    server.Serve("/tofile", test::Redirect("file:///etc/passwd"));
    server.Serve("/giant.png", test::Ok(PngClaiming(20000, 20000)));
    // A few bytes whose data chunk claims 1 GiB: the decoder would reserve 2 GiB for it.
    std::string claims = png;
    // A PNG chunk states its length in the four bytes before its type name. The explicit count of
    // 4 is needed because the replacement contains zero bytes, which would end an ordinary C
    // string.
    const std::size_t idat = claims.find("IDAT");
    claims.replace(idat - 4, 4, std::string("\x40\x00\x00\x00", 4));
    server.Serve("/claims.png", test::Ok(claims));
    // One pixel whose data inflates to 32 MiB of zeros: the decoder's buffer would grow to hold
    // it all (a 16 MiB download could reach gigabytes).
    std::ifstream bombFile(test::FixturesDir() + "/skin_inflate_bomb.png", std::ios::binary);
    server.Serve("/bomb.png", test::Ok(std::string(std::istreambuf_iterator<char>(bombFile), {})));
    struct Case {
        std::string url, reason;
    };
    // Each reason is matched as a part of the logged line. In the ftp case the first 17 characters
    // of the server's address are its scheme, host and colon, so cutting them off leaves the port.
    const Case cases[] = {
        {server.Url("/gone.png"), "HTTP status 404"},
        {server.Url("/page.html"), "not a PNG or JPEG image"},
        {server.Url("/cut.png"), "PNG chunk runs past the end of the file"},
        {server.Url("/claims.png"), "PNG chunk runs past the end of the file"},
        {server.Url("/bomb.png"), "PNG data is corrupt or inflates beyond 1x1 pixels"},
        {server.Url("/cut.jpg"), "JPEG cut short"},
        {server.Url("/big"), "larger than 16 MiB"},
        {server.Url("/bignolength"), "larger than 16 MiB"},
        {server.Url("/tofile"), "file"},
        {"file:///etc/passwd", "only http and https"},
        {"ftp://127.0.0.1:" + server.Url("").substr(17) + "/x.png", "only http and https"},
        {server.Url("/giant.png"), "image 20000x20000 exceeds the 4096x4096 limit"},
        {server.Url("/nothing-here"), "HTTP status 404"},
    };
    for (const Case& c : cases) {
        Press(c.url);
        RunUntilNoRoutines();
        EXPECT_EQ(Skin(), before.get()) << c.url;
        // Reading the log empties it, so each case sees only its own lines, and exactly one is
        // expected.
        const Strings log = t.Log();
        ASSERT_EQ(log.size(), 1u) << c.url;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(log[0].rfind("skin from \"" + c.url + "\" not applied: ", 0), 0u) << log[0];
        EXPECT_NE(log[0].find(c.reason), std::string::npos) << log[0];
    }
}

TEST_F(SkinTest, AnEmptyFieldLogsNoUrlOncePerPress) {
    // Both presses come before any frame, so two routines are pending together and each logs its
    // own line.
    Press("");
    Press("");
    t.Frames(1);
    EXPECT_EQ(t.Log(), (Strings{"No url", "No url"}));
    EXPECT_EQ(t.world().routineCount(), 0u) << "each waited one frame and ended";
    EXPECT_EQ(Skin(), before.get());
}

TEST_F(SkinTest, OfflineAPressDoesNothing) {
    server.Serve("/skin.png", test::Ok(Picture(8, 8, false)));
    // Pass 0 has no interface but is not set offline; pass 1 is set offline with an interface up.
    // Either condition alone has to stop the press.
    for (int offline = 0; offline < 2; ++offline) {
        engine::Network::SetOffline(offline == 1);
        engine::Network::ForceInterfaceUp(offline == 1);  // either way there is no network
        Press(server.Url("/skin.png"));
        // With a network this press would log "No url". Silence here shows that the network is
        // checked before the address.
        Press("");
        t.Frames(3);
        EXPECT_EQ(t.Log(), Strings{});
        EXPECT_EQ(Skin(), before.get());
    }
    // Nothing reached the server, so the press ends before a request is sent, not merely before a
    // texture is applied.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SkinTest, TheAddressIsTakenAtThePressAndTheLastToArriveWins) {
    server.Serve("/slow.png", test::Slow(Picture(8, 8, false), 400));
    server.Serve("/fast.png", test::Ok(Picture(16, 16, false)));
    Press(server.Url("/slow.png"));
    // A routine that read the field again later would fetch the 16-pixel picture for the first
    // press, and the width of 8 expected at the end would never appear.
    field->text = server.Url("/fast.png");  // typed on while the first one downloads
    t.Frames(2);
    Press(server.Url("/fast.png"));
    // The second press overtakes the first without cancelling it: the width goes from 2 to 16 and
    // then, when the delayed answer comes in, to 8.
    RunUntil([&] { return Skin()->width() == 16; });
    EXPECT_EQ(Skin()->width(), 16);
    RunUntilNoRoutines();
    EXPECT_EQ(Skin()->width(), 8) << "the slow one arrived last";
    EXPECT_EQ(t.Log(), Strings{});
}

TEST_F(SkinTest, AStalledServerTimesOutWhileFramesRunOn) {
    server.Serve("/stall.png", test::Stalled());
    Press(server.Url("/stall.png"));
    // The clock is read after the press, so the lower bound of 9 s leaves some slack below the 10
    // s limit. RunUntil's deadline bounds the wait from above.
    const auto start = Clock::now();
    const int frames = RunUntil([&] { return t.world().routineCount() == 0; });
    EXPECT_GT(Clock::now() - start, std::chrono::seconds(9));
    // At about a millisecond a frame, ten seconds allow thousands of frames. 500 is a lenient
    // floor that a loop blocked by the download would still miss by far.
    EXPECT_GT(frames, 500) << "the loop kept going while the download waited";
    EXPECT_EQ(Skin(), before.get());
    const Strings log = t.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no complete response within 10 s"), std::string::npos) << log[0];
}

TEST_F(SkinTest, StoppedOrDestroyedMidDownloadAppliesNothing) {
    server.Serve("/slow.png", test::Slow(Picture(8, 8, false), 300));
    server.Serve("/stall.png", test::Stalled());
    // Deactivated: the routine stops, and the picture arriving later goes nowhere.
    Press(server.Url("/slow.png"));
    t.Frames(2);
    car->object().SetActive(false);
    // Longer than the server's 300 ms delay, so the picture is due while the object is inactive.
    // The frames that follow would give it a chance to be applied, and reactivating the object
    // must not resume the routine.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    t.Frames(5);
    car->object().SetActive(true);
    t.Frames(2);
    EXPECT_EQ(Skin(), before.get());
    // Destroyed while the server holds the download.
    Press(server.Url("/stall.png"));
    t.Frames(30);
    // The car's components go with the object, so the checks from here on use only the world, the
    // log and the transfer count, never the car or skin pointers.
    engine::Destroy(car->object());
    t.Frames(2);
    EXPECT_EQ(t.world().routineCount(), 0u);
    EXPECT_EQ(t.Log(), Strings{});
    // A transfer ends outside the frame loop, so its end has to be polled for. Five seconds is
    // less than the 10 s timeout, so reaching zero within it means cancelled, not timed out.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (engine::WebRequest::RunningTransfers() > 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(engine::WebRequest::RunningTransfers(), 0) << "its transfer was cancelled";
}

}  // namespace
