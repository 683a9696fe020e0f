#pragma once
// The HTTP server (cpp-httplib) held to fixed bounds whatever clients do:
// a fixed number of threads with a bounded line of connections waiting for
// one (beyond it, the kernel's own listen queue holds them), and for each
// request a deadline and a byte budget, so a slow or endless sender is cut off.

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace board {

struct HttpLimits {
    int threads = 256;     ///< connections served at once
    int waiting = 1024;    ///< accepted connections waiting for a thread
    int requestMs = 10000; ///< a request must arrive whole within this
    int idleMs = 5000;     ///< a kept-alive connection may wait this long for its next request
    int keepAliveRequests = 1000; ///< then it is closed, so threads change hands
    /// Bytes read for one request, head and body (a replay is at most 64 KB).
    size_t requestBytes = 96 * 1024;
};

class HttpServer : public httplib::Server {
public:
    explicit HttpServer(const HttpLimits& limits);

    /// Binds to `host`:`port` (0: a free port) and returns the port, or -1.
    int bindTo(const std::string& host, int port);

private:
    bool process_and_close_socket(socket_t sock) override;
    /// Accepted connections are waiting for a thread.
    bool othersWait() const;

    HttpLimits m_limits;
    std::atomic<httplib::TaskQueue*> m_queue{nullptr}; ///< while it listens
};

} // namespace board
