/*
 * Gives each client a bucket of tokens that starts full, loses one per counted request and refills
 * steadily up to the per-minute figure. take and peek share wait and differ in whether it may
 * change a bucket. One mutex guards the buckets and the sweep time.
 */
#include "board/RateLimiter.h"

#include <cmath>

namespace board {

RateLimiter::RateLimiter(int perMinute, size_t maxClients)
    : m_perMinute(perMinute), m_maxClients(maxClients) {}

int RateLimiter::take(const std::string& client, Clock::time_point now) {
    return wait(client, now, true);
}

int RateLimiter::peek(const std::string& client, Clock::time_point now) {
    return wait(client, now, false);
}

int RateLimiter::wait(const std::string& client, Clock::time_point now, bool count) {
    // A rate of zero or less turns the limit off.
    if (m_perMinute <= 0)
        return 0;
    const double perSecond = m_perMinute / 60.0;
    std::lock_guard lock(m_mutex);
    auto it = m_buckets.find(client);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxClients)
            forgetQuiet(now);
        if (m_buckets.size() >= m_maxClients)
            return 60;
        if (!count)
            return 0;
        it = m_buckets.emplace(client, Bucket{static_cast<double>(m_perMinute), now}).first;
    }
    Bucket& b = it->second;
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    // At 30 a minute, half a token returns each second: with 0.2 tokens, 0.8 is missing, 1.6
    // seconds, answered as 2.
    const double tokens = std::min<double>(m_perMinute, b.tokens + seconds * perSecond);
    if (tokens >= 1) {
        if (count) {
            b.tokens = tokens - 1;
            b.last = now;
        }
        return 0;
    }
    // The small allowance keeps a whole number of seconds from rounding up to the next.
    return std::max(1, static_cast<int>(std::ceil((1 - tokens) / perSecond - 1e-9)));
}

void RateLimiter::forgetQuiet(Clock::time_point now) {
    // At most once a second, or a flood of new addresses would sweep at every request.
    if (now - m_lastSweep < std::chrono::seconds(1))
        return;
    m_lastSweep = now;
    // After a quiet minute a bucket is full again, so forgetting it changes nothing for its
    // client.
    for (auto it = m_buckets.begin(); it != m_buckets.end();)
        if (now - it->second.last >= std::chrono::minutes(1))
            it = m_buckets.erase(it);
        else
            ++it;
}

} // namespace board
