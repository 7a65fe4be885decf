#pragma once
// One GET for an address, on a worker thread; the result reaches the main thread at the end
// of a frame, and a routine waiting on the request resumes in the next routine step:
//
//   auto request = WebRequest::Get(address);
//   co_await AsyncOp(request);
//   if (request->failure().empty()) Use(request->body());
//
// Only http and https, also after redirects. The body is bounded while it arrives, whatever
// a length header says. Requests for an address that is downloading already share its
// transfer. Dropping the last reference to every request of a transfer cancels it; at
// process exit unfinished transfers are cancelled and their threads joined.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest : public AsyncOperation {
public:
    static constexpr double kTimeLimitSeconds = 10;  // the whole transfer, redirects included
    static constexpr long kMaxRedirects = 5;
    static constexpr std::size_t kMaxBodyBytes = std::size_t(16) << 20;
    // Transfers running at once; more presses than that fail at once instead of piling up.
    static constexpr int kMaxInFlight = 8;

    // Never null. An address that cannot be fetched is done at once with its failure.
    static std::shared_ptr<WebRequest> Get(const std::string& url,
                                           double timeLimitSeconds = kTimeLimitSeconds);
    ~WebRequest() override;

    // Valid once done.
    long status() const { return status_; }  // 0 when no response came
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }  // the transfer failed; empty if not
    // Why the response is no use: the transfer's error, else a status outside 200..299;
    // empty for a good response.
    std::string failure() const;

    // Hands finished transfers to their requests; the world runs it at the end of each frame.
    static void DeliverFinished();
    // Transfers whose threads are still running (tests: nothing is left behind).
    static int RunningTransfers();

    struct Transfer;  // shared with the worker

private:
    WebRequest() = default;
    void finish(long status, std::string body, std::string error);

    std::shared_ptr<Transfer> transfer_;
    long status_ = 0;
    std::string body_;
    std::string error_;
};

}  // namespace engine
