#pragma once
// Submissions per client address: each address may send `perMinute` in any
// minute, refilled evenly. Memory stays bounded: addresses that have been
// quiet for a minute are forgotten, and when more than `maxClients` are
// remembered anyway, new ones wait.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(int perMinute, size_t maxClients = 100000);

    /// 0 when `client` may submit now (and that submission is counted);
    /// otherwise the whole seconds until it may.
    int take(const std::string& client, Clock::time_point now = Clock::now());
    /// As take, without counting.
    int peek(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    int wait(const std::string& client, Clock::time_point now, bool count);
    void forgetQuiet(Clock::time_point now);

    int m_perMinute;
    size_t m_maxClients;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep{};
};

} // namespace board
