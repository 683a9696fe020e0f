#pragma once
// The checkers: a few threads, no more than the machine has cores, each
// taking the oldest waiting battle from the store's queue and running the
// game's own check on it in a limited process.

#include "board/ChildProcess.h"
#include "board/Store.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace board {

struct VerifierSettings {
    std::string program;                ///< the game
    std::vector<std::string> extraArgs; ///< after its check's own arguments
    ChildLimits limits;
    int workers = 1;         ///< capped at the machine's cores; 0: this server checks nothing
    std::string scratchRoot; ///< each check gets a fresh folder beneath it
    int pollMs = 500;        ///< how often an idle checker looks for other servers' battles
    /// A check that started this long ago and never ended counts as lost (its
    /// server died) and the battle waits again.
    int64_t leaseMs = 120000;
    int maxChecks = 3;              ///< a battle whose checks never end is refused after this many
    std::function<void()> onListed; ///< after a battle was verified and listed
};

class VerifyPool {
public:
    VerifyPool(Store& store, VerifierSettings settings);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    void start();
    /// Lets the checks under way finish, then ends the threads.
    void stop();
    /// A battle was queued here: an idle checker takes it at once.
    void wake();

    int workers() const { return static_cast<int>(m_threads.size()); }

private:
    void work(int index);
    void check(const Job& job, const std::string& worker, const std::string& folder);
    /// Sleeps up to `ms` unless woken or stopped.
    void idle(int ms);
    /// Sleeps up to `ms` unless stopped or woken since wakes() said `seen`.
    void idleUnlessWoken(int ms, uint64_t seen);
    uint64_t wakes();

    Store& m_store;
    VerifierSettings m_settings;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    uint64_t m_wakes = 0; ///< counts wake() calls, so none is missed between looks
};

/// The most checkers this machine runs at once: its cores.
int coreCount();

} // namespace board
