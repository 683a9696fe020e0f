#include "board/HttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace board {

namespace {

using Clock = std::chrono::steady_clock;

/// How long an idle connection holds its thread while other connections wait for one.
constexpr int YIELD_AFTER_MS = 100;

/// Threads taking accepted connections from a bounded line: when it is full
/// the acceptor waits, and new connections wait in the kernel instead of in
/// our memory.
class BoundedTaskQueue : public httplib::TaskQueue {
public:
    BoundedTaskQueue(int threads, int waiting) : m_capacity(static_cast<size_t>(waiting)) {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    /// Accepted connections waiting for a thread.
    size_t waiting() {
        std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_jobs.size() < m_capacity || m_shutdown; });
        m_jobs.push_back(std::move(fn));
        m_ready.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(m_mutex);
            m_shutdown = true;
        }
        m_ready.notify_all();
        m_room.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty() || m_shutdown; });
                if (m_jobs.empty())
                    return;
                fn = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_room.notify_one();
            }
            fn();
        }
    }

    size_t m_capacity;
    std::vector<std::thread> m_threads;
    std::deque<std::function<void()>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    bool m_shutdown = false;
};

/// One connection as the library reads and writes it, with our bounds: each
/// request must arrive within its deadline and its byte budget.
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(int sock, int idleMs) : m_sock(sock), m_idleMs(idleMs) {}

    void beginRequest(Clock::time_point deadline, size_t budget) {
        m_deadline = deadline;
        m_budget = budget;
        m_closeAfter = false;
        m_firstWrite = true;
    }
    /// The response said "Connection: close" (a refusal that left the body unread).
    bool closeAfter() const { return m_closeAfter; }
    bool buffered() const { return m_begin < m_end; }

    bool is_readable() const override { return buffered() || waitFor(POLLIN); }
    bool is_writable() const override { return waitFor(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        if (!buffered()) {
            if (m_budget == 0 || !waitFor(POLLIN))
                return -1;
            const ssize_t n =
                ::recv(m_sock, m_buffer, std::min(sizeof m_buffer, m_budget), MSG_NOSIGNAL);
            if (n <= 0)
                return n;
            m_budget -= static_cast<size_t>(n);
            m_begin = 0;
            m_end = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, m_end - m_begin);
        std::memcpy(ptr, m_buffer + m_begin, n);
        m_begin += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (m_firstWrite) {
            // The status line and headers come in the first write of a response.
            m_firstWrite = false;
            const std::string_view head(ptr, size);
            m_closeAfter = head.find("\r\nConnection: close\r\n") != std::string_view::npos;
        }
        size_t sent = 0;
        while (sent < size) {
            if (!waitFor(POLLOUT))
                return -1;
            const ssize_t n = ::send(m_sock, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            sent += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    /// Waits for `events` until the idle time or the request's deadline, whichever is first.
    bool waitFor(short events) const {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now())
                    .count();
            if (left <= 0)
                return false;
            pollfd p{m_sock, events, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, m_idleMs)));
            if (r > 0)
                return true;
            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    template <class Get> void address(Get get, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        ip.clear();
        port = -1;
        if (get(m_sock, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int m_sock;
    int m_idleMs;
    Clock::time_point m_deadline{};
    size_t m_budget = 0;
    bool m_closeAfter = false, m_firstWrite = true;
    char m_buffer[4096];
    size_t m_begin = 0, m_end = 0;
};

} // namespace

HttpServer::HttpServer(const HttpLimits& limits) : m_limits(limits) {
    new_task_queue = [this] {
        auto* queue = new BoundedTaskQueue(m_limits.threads, m_limits.waiting);
        m_queue = queue;
        return queue;
    };
}

bool HttpServer::othersWait() const {
    auto* queue = static_cast<BoundedTaskQueue*>(m_queue.load());
    return queue && queue->waiting() > 0;
}

int HttpServer::bindTo(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5; a crowd connecting at once
    // would see its connections refused and retried a second later.
    if (bound > 0)
        ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    // A response goes out as its head and then its body: waiting to join
    // them (Nagle) would hold the body back for the client's delayed ACK.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    BoundedStream stream(sock, m_limits.idleMs);
    bool ok = false;
    for (int served = 0; served < m_limits.keepAliveRequests; ++served) {
        // Wait for the next request (the first one too), looking in at the
        // server between waits so a stop is not held up. A connection that
        // sends nothing gives its thread up to one waiting for a thread: idle
        // connections, however many, never keep a request waiting long.
        const auto start = Clock::now();
        const auto idleEnd = start + std::chrono::milliseconds(m_limits.idleMs);
        bool ready = stream.buffered();
        while (!ready && svr_sock_ != INVALID_SOCKET && Clock::now() < idleEnd) {
            if (Clock::now() - start >= std::chrono::milliseconds(YIELD_AFTER_MS) && othersWait())
                break;
            pollfd p{sock, POLLIN, 0};
            ready = ::poll(&p, 1, YIELD_AFTER_MS) > 0;
        }
        if (!ready || svr_sock_ == INVALID_SOCKET)
            break;
        stream.beginRequest(Clock::now() + std::chrono::milliseconds(m_limits.requestMs),
                            m_limits.requestBytes);
        bool closed = false;
        ok = process_request(stream, served + 1 == m_limits.keepAliveRequests, closed, nullptr);
        if (!ok || closed || stream.closeAfter())
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace board
