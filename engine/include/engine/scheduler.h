#pragma once
// Per-frame and timed updates of nodes; owned by the director and stopped
// while the director is paused.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    static Scheduler& get();
    /// `interval` 0 means every logic frame; otherwise the call comes when the
    /// accumulated time reaches the interval, with that accumulated dt.
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                  float interval);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Drops every entry (director reset).
    void removeAll();
    /// Runs the due calls in the order they were scheduled. Calls scheduled
    /// during the tick first run on the next one.
    void update(float dt);
    size_t size() const;

private:
    struct Entry {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        float interval;
        double elapsed; // a float sum of 1/60 steps falls short of whole seconds
        bool removed;
    };
    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;
    bool m_updating = false;
};

} // namespace eng
