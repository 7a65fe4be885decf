/*
 * Answers real HTTP requests from a table of canned replies, so that download code can be tested
 * without an outside network. The test thread fills the table with Serve; one thread accepts
 * connections and gives each its own thread, which reads the request head, records it, copies the
 * matching reply and sends it. The mutex guards the table and the recorded heads, which those
 * threads share with the test. Blocking waits go through Wait or Sleep, which watch stop_, so the
 * destructor can join every thread even while a reply is stalled. A path must be served before it
 * is requested, or it gets a 404.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: canned replies by path, with delays,
// stalls, redirects and bodies with or without a length header. Stops (and releases stalled
// connections) when destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct Reply {
    int status = 200;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    std::size_t repeat = 1;    // the body this many times: large replies from a small string
    bool lengthHeader = true;  // false: the closed connection ends the body
    int delayMs = 0;           // before the status line
    bool stall = false;        // read the request, then never answer
};

inline Reply Page(int status, std::string body, std::vector<std::string> headers = {}) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}
inline Reply Ok(std::string body) {
    return Page(200, std::move(body));
}
inline Reply Redirect(const std::string& location) {
    return Page(302, "", {"Location: " + location});
}
// The size sent is chunk size times repeat, and the length header states that product. Without the
// header a client learns the size only by counting what arrives.
inline Reply Large(std::string chunk, std::size_t repeat, bool lengthHeader) {
    Reply r = Ok(std::move(chunk));
    r.repeat = repeat;
    r.lengthHeader = lengthHeader;
    return r;
}
inline Reply Slow(std::string body, int delayMs) {
    Reply r = Ok(std::move(body));
    r.delayMs = delayMs;
    return r;
}
inline Reply Stalled() {
    Reply r;
    r.stall = true;
    return r;
}

class LoopbackServer {
public:
    LoopbackServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;  // any free port
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 16);
        socklen_t len = sizeof a;
        // Reads back the port the system picked. This happens before the thread starts, so Url()
        // is right as soon as the constructor returns.
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag releases all waits, the acceptor is joined before
        // connections_ is walked because it alone adds to it, and the listening socket is closed
        // once nobody polls it.
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        close(listen_);
    }

    // Serving a path again replaces its reply for later requests; one being answered keeps its own
    // copy.
    void Serve(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[path] = std::move(reply);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request heads received, in order.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Polls in slices of 20 ms so that a stop is noticed soon. False means the server is stopping.
    // A hang-up or error also counts as ready and shows up in the recv or send that follows.
    bool Wait(int fd, short events) {
        while (!stop_) {
            pollfd p{fd, events, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void AcceptLoop() {
        while (Wait(listen_, POLLIN)) {
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd >= 0) connections_.emplace_back([this, fd] { Handle(fd); });
        }
    }
    void Sleep(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // send may take only part of the data, so the loop goes on from `at`. MSG_NOSIGNAL turns a
    // client that has gone away into a false result instead of a signal that would end the test
    // process.
    bool Send(int fd, const std::string& s) {
        for (std::size_t at = 0; at < s.size();) {
            if (!Wait(fd, POLLOUT)) return false;
            const ssize_t n = send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += std::size_t(n);
        }
        return true;
    }
    void Handle(int fd) {
        std::string head;
        char buf[4096];
        // The head may arrive in pieces, so the blank line is looked for in all that was read so
        // far.
        while (head.find("\r\n\r\n") == std::string::npos && Wait(fd, POLLIN)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, std::size_t(n));
        }
        const std::size_t sp = head.find(' ');
        // The path lies between the first two spaces: in "GET /hello HTTP/1.1" they are at 3 and
        // 10, which gives 6 characters from 4. A connection closed before sending anything gives
        // an empty path.
        const std::string path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
        Reply r;
        {
            // The reply is copied so that the lock is free again before any delay. The head is
            // recorded first, so delayed and stalled requests are counted as well.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(head);
            auto it = replies_.find(path);
            r = it != replies_.end() ? it->second : Page(404, "no such page");
        }
        // About twelve days, in practice until the server stops. By then Send returns false before
        // writing a byte, so the client gets no answer.
        if (r.stall) Sleep(1 << 30);
        Sleep(r.delayMs);
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " Canned\r\n";
        if (r.lengthHeader)
            out += "Content-Length: " + std::to_string(r.body.size() * r.repeat) + "\r\n";
        for (const std::string& h : r.headers) out += h + "\r\n";
        out += "Connection: close\r\n\r\n";
        bool ok = Send(fd, out);
        for (std::size_t i = 0; ok && i < r.repeat; ++i) ok = Send(fd, r.body);
        shutdown(fd, SHUT_WR);
        close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // the acceptor's only
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
};

}  // namespace test
