#include "engine/scheduler.h"

#include "engine/log.h"
#include "engine/node.h"

#include <algorithm>

namespace eng {

namespace {

// Slack for rounding, so an interval of whole frames fires on its frame.
constexpr double kIntervalEpsilon = 1e-6;

} // namespace

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn,
                         float interval) {
    if (!target || !fn) {
        log("scheduler: schedule of \"%s\" without a target or a function ignored", key.c_str());
        return;
    }
    if (!(interval > 0))
        interval = 0;
    unschedule(target, key);
    ++target->m_scheduleCount;
    ++m_live;
    // An entry made during a tick lands after the last one the tick runs, so
    // it first runs on the next tick.
    m_entries.push_back(Entry{target, key, std::move(fn), interval, 0, false});
    m_byTarget[target].push_back(std::prev(m_entries.end()));
}

void Scheduler::drop(Entries::iterator entry) {
    --entry->target->m_scheduleCount;
    --m_live;
    if (m_updating) {
        entry->removed = true;
        m_dropped.push_back(entry);
    } else {
        m_entries.erase(entry);
    }
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (!target || target->m_scheduleCount == 0)
        return;
    auto found = m_byTarget.find(target);
    if (found == m_byTarget.end())
        return;
    std::vector<Entries::iterator>& entries = found->second;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->key != key)
            continue;
        const Entries::iterator entry = *it;
        entries.erase(it);
        if (entries.empty())
            m_byTarget.erase(found);
        drop(entry);
        return;
    }
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target || target->m_scheduleCount == 0)
        return;
    auto found = m_byTarget.find(target);
    if (found == m_byTarget.end())
        return;
    const std::vector<Entries::iterator> entries = std::move(found->second);
    m_byTarget.erase(found);
    for (const Entries::iterator& entry : entries)
        drop(entry);
}

void Scheduler::removeAll() {
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        // A dropped entry's target may already be gone.
        if (entry->removed)
            continue;
        entry->target->m_scheduleCount = 0;
        entry->removed = true;
        if (m_updating)
            m_dropped.push_back(entry);
    }
    m_byTarget.clear();
    m_live = 0;
    if (!m_updating)
        m_entries.clear();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    auto found = m_byTarget.find(target);
    if (found == m_byTarget.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const Entries::iterator& e) { return e->key == key; });
}

void Scheduler::update(float dt) {
    if (m_updating || m_entries.empty())
        return; // a call-back stepping the scheduler again would run entries twice
    m_updating = true;
    // Up to the last entry there is now: what the calls schedule comes after it.
    const Entries::iterator last = std::prev(m_entries.end());
    for (Entries::iterator it = m_entries.begin();; ++it) {
        Entry& e = *it;
        if (!e.removed) {
            if (e.interval <= 0) {
                e.fn(dt);
            } else {
                e.elapsed += dt;
                if (e.elapsed + kIntervalEpsilon >= e.interval) {
                    float due = static_cast<float>(e.elapsed);
                    e.elapsed = 0;
                    e.fn(due);
                }
            }
        }
        if (it == last)
            break;
    }
    m_updating = false;
    for (const Entries::iterator& entry : m_dropped)
        m_entries.erase(entry);
    m_dropped.clear();
}

size_t Scheduler::size() const {
    return m_live;
}

} // namespace eng
