/*
 * Runs the threads that empty the queue of battles. Each one loops in work(): it claims a battle,
 * lets check() run the game on it in a scratch folder, and books the verdict or puts the battle
 * back. With nothing to claim it sleeps until the poll time is up, wake() is called or stop()
 * begins. The mutex guards the wake counter and pairs the stop flag with the condition variable.
 * start() is for one use, as the flag is not cleared after stop().
 */
#include "board/VerifyPool.h"

#include "board/Log.h"
#include "board/Verdict.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace board {

namespace {

/// The battle's file in its check's scratch folder.
constexpr const char* BATTLE_FILE = "battle.kvr";

int64_t nowMs() {
    // Wall-clock time, because these values go into a database that several machines may share; a
    // steady clock means nothing outside its own machine.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string hostName() {
    // Zero-filled and passed one byte short, so the name is terminated even if it was cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "host";
    return name;
}

} // namespace

int coreCount() {
    const unsigned n = std::thread::hardware_concurrency();
    // The library may answer 0 when it cannot tell; one checker must still be possible.
    return n == 0 ? 1 : static_cast<int>(n);
}

VerifyPool::VerifyPool(Store& store, VerifierSettings settings)
    : m_store(store), m_settings(std::move(settings)) {}

VerifyPool::~VerifyPool() {
    // Destroying a thread that was not joined ends the program. After an earlier stop() the list
    // is empty and this does nothing.
    stop();
}

void VerifyPool::start() {
    const int workers = std::min(m_settings.workers, coreCount());
    std::error_code ignored;
    // A failure here shows up later, when check() cannot write the battle's file.
    std::filesystem::create_directories(m_settings.scratchRoot, ignored);
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

void VerifyPool::stop() {
    {
        // The flag is atomic, yet set under the lock: otherwise a checker could test it, miss the
        // notification and sleep out its full time.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

void VerifyPool::wake() {
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_wake.notify_one();
}

uint64_t VerifyPool::wakes() {
    std::lock_guard lock(m_mutex);
    return m_wakes;
}

void VerifyPool::idle(int ms) {
    // Starts from the present count, so only a later wake() cuts the pause short.
    idleUnlessWoken(ms, wakes());
}

void VerifyPool::idleUnlessWoken(int ms, uint64_t seen) {
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping. If `seen` is 4 and a wake() made it 5 during the
    // claim, this returns at once.
    m_wake.wait_for(lock, std::chrono::milliseconds(ms),
                    [&] { return m_stopping || m_wakes != seen; });
}

void VerifyPool::work(int index) {
    // Unique among every server on the database: the host, this process, this thread.
    const std::string worker =
        hostName() + "/" + std::to_string(getpid()) + "/" + std::to_string(index);
    // Only the index tells the folders apart, so processes on one machine need different scratch
    // roots.
    const std::string folder = m_settings.scratchRoot + "/check-" + std::to_string(index);
    while (!m_stopping) {
        // Counted before looking: a battle queued while this checker looks
        // and finds none wakes it at once.
        const uint64_t seen = wakes();
        std::optional<Job> job;
        try {
            const int64_t now = nowMs();
            // With a lease of 120000 ms, a check started more than two minutes ago can be claimed
            // again. The lease must therefore be longer than the slowest check allowed by the
            // limits.
            job = m_store.claim(worker, now, now - m_settings.leaseMs);
        } catch (const StoreError& e) {
            logLine("cannot take a battle from the queue: " + std::string(e.what()));
            idle(1000);
            continue;
        }
        if (!job) {
            idleUnlessWoken(m_settings.pollMs, seen);
            continue;
        }
        try {
            check(*job, worker, folder);
        } catch (const StoreError& e) {
            // The verdict is lost with the connection; the battle's lease
            // runs out and another check takes it.
            logLine("cannot book battle " + std::to_string(job->id) + ": " + e.what());
            idle(1000);
        }
    }
}

void VerifyPool::check(const Job& job, const std::string& worker, const std::string& folder) {
    // The count includes this claim: with maxChecks at 3, the fourth claim is refused without
    // running the game.
    if (job.checks > m_settings.maxChecks) {
        Verdict v;
        v.reason = "its check never gave a verdict";
        m_store.finish(job.id, worker, v, nowMs());
        logLine("battle " + std::to_string(job.id) + ": refused, " + v.reason);
        return;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // Clears what a check cut short may have left. Errors are ignored here because the write below
    // fails if the folder is unusable.
    fs::remove_all(folder, error);
    fs::create_directory(folder, error);
    fs::permissions(folder, fs::perms::owner_all, error);
    {
        std::ofstream out(folder + "/" + BATTLE_FILE, std::ios::binary);
        out.write(job.replay.data(), static_cast<std::streamsize>(job.replay.size()));
        // Flushing brings a full disk to light before the game reads half a file. The release is
        // not counted, and the pause keeps this thread from claiming the same battle again
        // straight away.
        if (!out.flush()) {
            logLine("cannot write to the scratch folder " + folder + "; battle " +
                    std::to_string(job.id) + " waits");
            m_store.release(job.id, worker, false);
            idle(5000);
            return;
        }
    }
    // The file name is relative, so the game must run inside `folder`. The same name goes to
    // judge(), which strips it from the reason.
    std::vector<std::string> args = {m_settings.program, "--headless", "--replay", BATTLE_FILE,
                                     "--verdict-json"};
    args.insert(args.end(), m_settings.extraArgs.begin(), m_settings.extraArgs.end());
    const ChildOutcome outcome = runLimited(m_settings.program, args, folder, m_settings.limits);
    fs::remove_all(folder, error);
    const CheckResult result = judge(outcome, m_settings.limits, BATTLE_FILE);
    if (result.kind == CheckResult::NotRun) {
        logLine("cannot check battle " + std::to_string(job.id) + ": " + result.problem);
        m_store.release(job.id, worker, result.counted);
        idle(5000);
        return;
    }
    // Booked before onListed() is called, so a listener that reads the store finds the verdict
    // there. If booking throws, neither the call nor the log line below happens.
    m_store.finish(job.id, worker, result.verdict, nowMs());
    const Verdict& v = result.verdict;
    if (v.verified && m_settings.onListed)
        m_settings.onListed();
    logLine("battle " + std::to_string(job.id) + ": " +
            (v.verified ? "verified, score " + std::to_string(v.score) : "refused, " + v.reason));
}

} // namespace board
