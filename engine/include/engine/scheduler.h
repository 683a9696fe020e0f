#pragma once
// Per-frame and timed updates of nodes; owned by the director and stopped
// while the director is paused.

#include <functional>
#include <list>
#include <string>
#include <unordered_map>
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
    /// Costs what `target` has scheduled, however many entries there are.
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
    using Entries = std::list<Entry>;
    /// Takes `entry` of the node's schedules out: at once, or marked for the
    /// end of the tick while one runs (it may be the very call running).
    void drop(Entries::iterator entry);

    /// In the order they were scheduled; a list, so an entry stays where it
    /// is while others come and go, and its call can run while it is dropped.
    Entries m_entries;
    /// Each node's live entries, so a node's schedules are found directly.
    std::unordered_map<const Node*, std::vector<Entries::iterator>> m_byTarget;
    /// Entries dropped during the tick, erased when it is over.
    std::vector<Entries::iterator> m_dropped;
    size_t m_live = 0;
    bool m_updating = false;
};

} // namespace eng
