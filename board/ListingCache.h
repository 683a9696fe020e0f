#pragma once
// Rankings as answered a moment ago. Every visitor of the board asks for the
// same few pages; rebuilding each from the database at every request would
// make the database the limit. An answer is kept at most a second (battles
// that other servers on the database list show up within it), and one built
// before a battle was listed here is rebuilt at once. While one request
// rebuilds an answer, the others take the one it replaces, so a crowd never
// waits on the database together.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class ListingCache {
public:
    using Clock = std::chrono::steady_clock;
    explicit ListingCache(std::chrono::milliseconds lifetime = std::chrono::milliseconds(1000),
                          size_t maxEntries = 1024);

    /// The answer kept for `key`, or the one `build` makes now.
    std::shared_ptr<const std::string> get(const std::string& key,
                                           const std::function<std::string()>& build);
    /// A battle was listed: every answer is out of date.
    void invalidate();

private:
    struct Entry {
        std::shared_ptr<const std::string> body;
        Clock::time_point built;
        uint64_t generation = 0;
        bool rebuilding = false;
    };
    bool fresh(const Entry& e, Clock::time_point now) const;

    std::chrono::milliseconds m_lifetime;
    size_t m_maxEntries;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    uint64_t m_generation = 0;
};

} // namespace board
