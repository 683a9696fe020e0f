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
    Entry entry{target, key, std::move(fn), interval, 0, false};
    ++target->m_scheduleCount;
    // Entries made during a tick wait for the next one; the running list must
    // not grow (or move) under the call that is executing.
    if (m_updating)
        m_added.push_back(std::move(entry));
    else
        m_entries.push_back(std::move(entry));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (!target || target->m_scheduleCount == 0)
        return;
    auto matches = [&](const Entry& e) {
        return !e.removed && e.target == target && e.key == key;
    };
    for (auto it = m_added.begin(); it != m_added.end(); ++it) {
        if (matches(*it)) {
            m_added.erase(it);
            --target->m_scheduleCount;
            return;
        }
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!matches(*it))
            continue;
        --target->m_scheduleCount;
        // During a tick the entry (maybe the very call running now) is only
        // marked; it is erased once the tick is over.
        if (m_updating)
            it->removed = true;
        else
            m_entries.erase(it);
        return;
    }
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target || target->m_scheduleCount == 0)
        return;
    std::erase_if(m_added, [target](const Entry& e) { return e.target == target; });
    if (m_updating) {
        for (Entry& e : m_entries) {
            if (e.target == target)
                e.removed = true;
        }
    } else {
        std::erase_if(m_entries, [target](const Entry& e) { return e.target == target; });
    }
    target->m_scheduleCount = 0;
}

void Scheduler::removeAll() {
    for (Entry& e : m_added)
        e.target->m_scheduleCount = 0;
    m_added.clear();
    for (Entry& e : m_entries) {
        // A removed entry's target may already be gone.
        if (!e.removed)
            e.target->m_scheduleCount = 0;
        e.removed = true;
    }
    if (!m_updating)
        m_entries.clear();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    auto matches = [&](const Entry& e) {
        return !e.removed && e.target == target && e.key == key;
    };
    return std::any_of(m_entries.begin(), m_entries.end(), matches) ||
           std::any_of(m_added.begin(), m_added.end(), matches);
}

void Scheduler::update(float dt) {
    if (m_updating)
        return; // a call-back stepping the scheduler again would run entries twice
    m_updating = true;
    // By index, with the size fixed: m_entries does not change shape during the tick.
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_entries[i];
        if (e.removed)
            continue;
        if (e.interval <= 0) {
            e.fn(dt);
            continue;
        }
        e.elapsed += dt;
        if (e.elapsed + kIntervalEpsilon >= e.interval) {
            float due = static_cast<float>(e.elapsed);
            e.elapsed = 0;
            e.fn(due);
        }
    }
    m_updating = false;
    std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    if (!m_added.empty()) {
        for (Entry& e : m_added)
            m_entries.push_back(std::move(e));
        m_added.clear();
    }
}

size_t Scheduler::size() const {
    auto live = [](const Entry& e) {
        return !e.removed;
    };
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), live) +
                               std::count_if(m_added.begin(), m_added.end(), live));
}

} // namespace eng
