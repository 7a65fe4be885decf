/*
 * Downloads addresses on worker threads and hands the results over on the main thread. Get either
 * finishes a request at once with an error, joins it to a matching transfer under way, or starts a
 * thread that runs curl and fills the shared Transfer. The atomic finished flag passes the
 * Transfer's results from worker to main thread, and cancel goes the other way. At the end of a
 * frame DeliverFinished moves results into the waiting requests and joins the threads that are
 * done.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/OpenUrl.h"

namespace engine {

// Owned jointly by its thread, its Worker entry and the requests waiting on it, so it outlives
// whichever lets go first. The url and limit are set before the thread starts and not changed
// afterwards.
struct WebRequest::Transfer {
    std::string url;
    double timeLimit = kTimeLimitSeconds;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    int requests = 0;  // waiting on it; main thread only. The last one dropped cancels it.
    // Written by the worker before `finished`, read by the main thread after it.
    long status = 0;
    std::string body;
    std::string error;
    bool tooLarge = false;
};

namespace {

using Transfer = WebRequest::Transfer;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// Everything here is touched by the main thread only; workers see just their Transfer.
struct Workers {
    struct Worker {
        std::thread thread;
        std::shared_ptr<Transfer> transfer;
    };
    std::vector<Worker> running;
    // Weak, so that waiting here does not keep a dropped request alive; its destructor is what
    // cancels the transfer.
    std::vector<std::weak_ptr<WebRequest>> waiting;
    // The world whose end of frame delivers; the token dies with the world's hook.
    World* hookWorld = nullptr;
    std::weak_ptr<void> hookToken;

    Workers() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Workers() {
        // A stalled server must not hold the process: the progress callback sees this.
        for (Worker& w : running) w.transfer->cancel = true;
        // All are cancelled before the first join, so the threads wind down side by side rather
        // than one after another.
        for (Worker& w : running) w.thread.join();
        curl_global_cleanup();
    }
    // Run sets finished as its last step, so the join here hardly waits. It can't be left out:
    // destroying a joinable std::thread ends the program.
    void Reap() {
        std::erase_if(running, [](Worker& w) {
            if (!w.transfer->finished.load(std::memory_order_acquire)) return false;
            w.thread.join();
            return true;
        });
    }
    void HookWorld() {
        if (!World::exists()) return;
        World* world = &World::current();
        // The pointer alone is not enough, since a new world may be created at the old one's
        // address. An expired token shows that the hook went with the old world.
        if (world == hookWorld && !hookToken.expired()) return;
        auto token = std::make_shared<char>();
        hookWorld = world;
        hookToken = token;
        world->AddEndOfFrameHook([token] { WebRequest::DeliverFinished(); });
    }
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Counted here: a length header can lie or be missing.
    if (n > WebRequest::kMaxBodyBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Nonzero makes curl abort the transfer. Relaxed order is enough because the flag announces no
    // other data.
    return static_cast<Transfer*>(user)->cancel.load(std::memory_order_relaxed) ? 1 : 0;
}

void Run(std::shared_ptr<Transfer> t) {
    CURL* c = curl_easy_init();
    if (!c) {
        t->error = "the web request could not be set up";
        t->finished.store(true, std::memory_order_release);
        return;
    }
    char message[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(c, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, WebRequest::kMaxRedirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::lround(t->timeLimit * 1000)));
    // Refuses early when the server states a length over the limit; Write covers the rest.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(WebRequest::kMaxBodyBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // signals belong to the game, not a worker
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
    // Curl leaves the progress callback off by default, and without it a cancel would go unseen.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, t.get());
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t->status);
    if (rc != CURLE_OK) {
        if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            t->error = "the response is larger than 16 MiB";
        else if (rc == CURLE_OPERATION_TIMEDOUT)
            t->error = "no complete response within " + Seconds(t->timeLimit) + " s";
        else if (rc == CURLE_ABORTED_BY_CALLBACK)
            t->error = "cancelled";
        else
            t->error = message[0] ? message : curl_easy_strerror(rc);
        // A failed transfer may have received part of the body; none of it is passed on.
        t->body.clear();
    }
    curl_easy_cleanup(c);
    // Must stay the last access to the Transfer's results: the release pairs with the main
    // thread's acquire load and makes status, body and error visible to it.
    t->finished.store(true, std::memory_order_release);
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeLimitSeconds) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    Workers& workers = TheWorkers();
    // Threads already finished give up their places before the count is compared with
    // kMaxInFlight.
    workers.Reap();
    const std::optional<std::string> address = OpenableAddress(url);
    if (!address || !(address->starts_with("http://") || address->starts_with("https://"))) {
        request->finish(0, {}, "only http and https addresses are fetched");
        return request;
    }
    double limit = kTimeLimitSeconds;
    // A limit of 3 stays 3 and 25 becomes 10; zero, negative, infinite and NaN values also give
    // 10.
    if (std::isfinite(timeLimitSeconds) && timeLimitSeconds > 0)
        limit = std::min(timeLimitSeconds, kTimeLimitSeconds);
    // The same address asked for again while it downloads (every painted panel of a car
    // taking one skin) shares the transfer under way.
    for (Workers::Worker& w : workers.running) {
        Transfer& t = *w.transfer;
        // A transfer with no requests left has been cancelled and must not be joined. The limits
        // must match too, or a request could time out by another's limit.
        if (t.url == *address && t.timeLimit == limit && t.requests > 0 &&
            !t.finished.load(std::memory_order_acquire)) {
            ++t.requests;
            request->transfer_ = w.transfer;
            workers.waiting.push_back(request);
            return request;
        }
    }
    if (int(workers.running.size()) >= kMaxInFlight) {
        request->finish(0, {}, "too many downloads at once");
        return request;
    }
    auto t = std::make_shared<Transfer>();
    t->url = *address;
    t->timeLimit = limit;
    t->requests = 1;
    try {
        workers.running.push_back({std::thread(Run, t), t});
    } catch (const std::system_error&) {
        // The request has no transfer_ yet, so its destructor has nothing to count down.
        request->finish(0, {}, "no thread for the download");
        return request;
    }
    request->transfer_ = t;
    workers.waiting.push_back(request);
    workers.HookWorld();
    return request;
}

// Only a request still waiting holds a transfer_; delivery resets it, so no request is counted off
// twice.
WebRequest::~WebRequest() {
    if (transfer_ && --transfer_->requests == 0) transfer_->cancel = true;
}

void WebRequest::finish(long status, std::string body, std::string error) {
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
    progress_ = 1;
    done_ = true;
}

std::string WebRequest::failure() const {
    // The error comes first because a transfer can break off after a status of 200 has arrived.
    if (!error_.empty()) return error_;
    if (status_ < 200 || status_ > 299) return "HTTP status " + std::to_string(status_);
    return {};
}

void WebRequest::DeliverFinished() {
    Workers& workers = TheWorkers();
    std::erase_if(workers.waiting, [](std::weak_ptr<WebRequest>& w) {
        const std::shared_ptr<WebRequest> r = w.lock();
        if (!r) return true;  // dropped: its transfer was told to stop
        Transfer& t = *r->transfer_;
        if (!t.finished.load(std::memory_order_acquire)) return false;
        // The last request waiting on a shared transfer takes its body, the others a copy.
        if (--t.requests == 0)
            r->finish(t.status, std::move(t.body), std::move(t.error));
        else
            r->finish(t.status, t.body, t.error);
        r->transfer_.reset();
        return true;
    });
    workers.Reap();
}

int WebRequest::RunningTransfers() {
    Workers& workers = TheWorkers();
    // Reaping first keeps finished threads out of the count.
    workers.Reap();
    return int(workers.running.size());
}

}  // namespace engine
