/*
 * Keeps finished answers by key and hands them out as shared pointers, so a reader's text outlives
 * its entry. The mutex guards the map and the generation but is free while build runs, so a slow
 * build holds up no other key. invalidate erases nothing: it raises the generation, and entries
 * stored under an older one stop being fresh.
 */
#include "board/ListingCache.h"

namespace board {

ListingCache::ListingCache(std::chrono::milliseconds lifetime, size_t maxEntries)
    : m_lifetime(lifetime), m_maxEntries(maxEntries) {}

bool ListingCache::fresh(const Entry& e, Clock::time_point now) const {
    return e.body && e.generation == m_generation && now - e.built < m_lifetime;
}

std::shared_ptr<const std::string> ListingCache::get(const std::string& key,
                                                     const std::function<std::string()>& build) {
    uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            Entry& e = it->second;
            if (fresh(e, now) || (e.body && e.rebuilding))
                return e.body;
            e.rebuilding = true;
        } else {
            // Bounded: a crowd of rare pages (deep cursors) starts the keeping afresh.
            if (m_entries.size() >= m_maxEntries)
                m_entries.clear();
            m_entries[key].rebuilding = true;
        }
        // Noted before the build: if invalidate moves 4 to 5 meanwhile, the answer is stored as 4
        // and fails the fresh test.
        generation = m_generation;
    }
    std::shared_ptr<const std::string> body;
    try {
        body = std::make_shared<const std::string>(build());
    } catch (...) {
        std::lock_guard lock(m_mutex);
        // Left raised after a failure, the flag would keep the old body in use with nobody
        // rebuilding it.
        if (auto it = m_entries.find(key); it != m_entries.end())
            it->second.rebuilding = false;
        throw;
    }
    std::lock_guard lock(m_mutex);
    Entry& e = m_entries[key];
    e.body = body;
    e.built = Clock::now();
    e.generation = generation; // a listing during the build leaves it out of date
    e.rebuilding = false;
    return body;
}

void ListingCache::invalidate() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
}

} // namespace board
