// A download answers with the body or says why not; only http and https, bounded in size and
// time, never blocking the caller, and nothing left running once a request is dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "tests/net/LoopbackServer.h"

using engine::WebRequest;

namespace {

using Clock = std::chrono::steady_clock;

// Delivers as the world's end of frame would, until done or 20 s passed.
bool AwaitDone(WebRequest& r) {
    // No world runs frames here, so the loop makes the delivery calls itself. The 20 s are longer
    // than the 10 s a request has by default, so a request that times out still finishes in here.
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!r.isDone() && Clock::now() < until) {
        WebRequest::DeliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return r.isDone();
}

bool AwaitNoTransfers() {
    // A transfer may end a little after its request is done or dropped, so the count is polled.
    // The 5 s stay below the default limit of 10 s: a transfer that merely ran into its timeout
    // would not pass as cancelled.
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (WebRequest::RunningTransfers() > 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return WebRequest::RunningTransfers() == 0;
}

TEST(WebRequestTest, ResponsesAndRefusals) {
    test::LoopbackServer server;
    const std::size_t kMiB = std::size_t(1) << 20;
    const std::string mib(kMiB, 'x');
    server.Serve("/hello", test::Ok("hello"));
    server.Serve("/gone", test::Page(404, "<html>not here</html>"));
    // Sixteen pieces of 1 MiB are exactly the limit and must pass; seventeen must fail both with a
    // length header and without one, where the excess shows only as the data arrives.
    server.Serve("/exactly16", test::Large(mib, 16, false));
    server.Serve("/over16", test::Large(mib, 17, true));
    server.Serve("/over16nolength", test::Large(mib, 17, false));
    server.Serve("/tofile", test::Redirect("file:///etc/passwd"));
    server.Serve("/toftp", test::Redirect("ftp://127.0.0.1/x"));
    // Each hop leads to the next and /hop7 answers. From /hop2 that takes five redirects, from
    // /hop1 six, one more than is followed.
    for (int i = 0; i < 7; ++i)
        server.Serve("/hop" + std::to_string(i),
                     test::Redirect(server.Url("/hop" + std::to_string(i + 1))));
    server.Serve("/hop7", test::Ok("far"));

    struct Case {
        std::string url;
        long status;
        std::string failure;  // a part of it; empty: a good response
        std::size_t bodySize;
    };
    // Status 0 means that no response came in. An error page keeps its 21 bytes of body, while a
    // download that is too large keeps its status 200 but drops what it had read. A refused
    // redirect reports the 302 that led to it.
    const Case cases[] = {
        {server.Url("/hello"), 200, "", 5},
        {server.Url("/gone"), 404, "HTTP status 404", 21},
        {server.Url("/exactly16"), 200, "", 16 * kMiB},
        {server.Url("/over16"), 200, "larger than 16 MiB", 0},
        {server.Url("/over16nolength"), 200, "larger than 16 MiB", 0},
        {server.Url("/tofile"), 302, "file", 0},
        {server.Url("/toftp"), 302, "ftp", 0},
        {server.Url("/hop2"), 200, "", 3},  // five redirects: the most followed
        {server.Url("/hop1"), 302, "redirects", 0},
        {"file:///etc/passwd", 0, "only http and https", 0},
        {"ftp://127.0.0.1/x", 0, "only http and https", 0},
        {"", 0, "only http and https", 0},
        {"http://exa mple.org/", 0, "only http and https", 0},
    };
    for (const Case& c : cases) {
        auto r = WebRequest::Get(c.url);
        // Fatal, because the status, failure and body mean nothing until the request is done.
        ASSERT_TRUE(AwaitDone(*r)) << c.url;
        EXPECT_EQ(r->status(), c.status) << c.url;
        const std::string failure = r->failure();
        if (c.failure.empty())
            EXPECT_EQ(failure, "") << c.url;
        else
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.url << ": " << failure;
        EXPECT_EQ(r->body().size(), c.bodySize) << c.url;
    }
    // The refused addresses never reached the server; the one request of ours has no body
    // and only the headers any GET has.
    const std::vector<std::string> heads = server.Requests();
    ASSERT_FALSE(heads.empty());
    // Requests are recorded in order, so the first is /hello. Url("") without its fixed prefix
    // leaves the port, and the whole head is compared, so any added header fails the test.
    EXPECT_EQ(heads[0], "GET /hello HTTP/1.1\r\nHost: 127.0.0.1:" +
                            server.Url("").substr(std::string("http://127.0.0.1:").size()) +
                            "\r\nAccept: */*\r\n\r\n");
    EXPECT_TRUE(AwaitNoTransfers());
}

TEST(WebRequestTest, AStalledServerTimesOutWithoutBlockingTheCaller) {
    test::LoopbackServer server;
    server.Serve("/stall", test::Stalled());
    const auto start = Clock::now();
    auto r = WebRequest::Get(server.Url("/stall"), 0.5);
    // Only the call to Get has passed by now. The limit is below the 0.5 s timeout, so a Get that
    // waited for the stalled server would fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(400)) << "Get returns at once";
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(AwaitDone(*r));
    EXPECT_EQ(r->failure(), "no complete response within 0.5 s");
    EXPECT_EQ(r->status(), 0);
}

TEST(WebRequestTest, DroppingARequestStopsItsTransfer) {
    test::LoopbackServer server;
    server.Serve("/stall", test::Stalled());
    auto r = WebRequest::Get(server.Url("/stall"));
    // Gives the transfer time to reach the stalled server, so that a running transfer is dropped
    // and not one about to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(WebRequest::RunningTransfers(), 1);
    r.reset();
    WebRequest::DeliverFinished();
    EXPECT_TRUE(AwaitNoTransfers()) << "cancelled long before the 10 s limit";
}

// Every painted panel of a car asks for the same skin at once: one transfer serves them, and
// it stops only when the last of them is dropped.
TEST(WebRequestTest, RequestsForOneAddressShareItsTransfer) {
    test::LoopbackServer server;
    // The 300 ms delay keeps the first transfer running while the second request is made; a reply
    // at once could finish before there was anything to share.
    server.Serve("/skin", test::Slow("picture", 300));
    server.Serve("/stall", test::Stalled());
    auto a = WebRequest::Get(server.Url("/skin"));
    auto b = WebRequest::Get(server.Url("/skin"));
    EXPECT_EQ(WebRequest::RunningTransfers(), 1);
    ASSERT_TRUE(AwaitDone(*a));
    ASSERT_TRUE(AwaitDone(*b));
    EXPECT_EQ(a->body(), "picture");
    EXPECT_EQ(b->body(), "picture");
    // The count of running transfers above covers one moment only. This shows that the second
    // request did not fetch the address later either.
    EXPECT_EQ(server.Requests().size(), 1u);

    auto c = WebRequest::Get(server.Url("/stall"));
    auto d = WebRequest::Get(server.Url("/stall"));
    c.reset();
    WebRequest::DeliverFinished();
    // Long enough for a wrongly cancelled transfer to end, so the count of 1 below is not just
    // read too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(WebRequest::RunningTransfers(), 1) << "the other request still waits on it";
    d.reset();
    WebRequest::DeliverFinished();
    EXPECT_TRUE(AwaitNoTransfers());
}

TEST(WebRequestTest, ReachabilityFollowsTheInterfacesAndOffline) {
    struct Case {
        bool up, offline, reachable;
    };
    // All four combinations: reachable needs an interface that is up and offline mode switched
    // off.
    for (const Case c : {Case{true, false, true}, Case{true, true, false},
                         Case{false, false, false}, Case{false, true, false}}) {
        engine::Network::ForceInterfaceUp(c.up);
        engine::Network::SetOffline(c.offline);
        EXPECT_EQ(engine::Network::Reachable(), c.reachable) << c.up << c.offline;
    }
    // These settings outlive the test. An empty value ends the forcing, and offline mode is
    // switched off again at the end so that later tests are not affected.
    engine::Network::ForceInterfaceUp(std::nullopt);
    engine::Network::SetOffline(true);
    EXPECT_FALSE(engine::Network::Reachable()) << "offline whatever the machine has";
    engine::Network::SetOffline(false);
}

}  // namespace
