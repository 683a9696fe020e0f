#pragma once
// Where the board keeps its battles and its queue of checks: one small
// interface over the embedded database (SQLite, one process) and a database
// server (PostgreSQL, any number of board processes sharing battles and
// queue). Every statement is prepared; outside text only ever reaches one as
// a bound value.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

/// A battle's place in the queue and its verdict.
enum class BattleState { Queued, Verifying, Verified, Refused };
const char* stateName(BattleState state);

/// What the game's own check found in a battle (the recomputed summary).
struct Verdict {
    bool verified = false;
    std::string reason; ///< one line, when refused
    int64_t score = 0;
    int mission = 0;
    int fighter = 0;
    double difficulty = 0;
    std::string result;
    bool pilot = false; ///< flown by the autoplay pilot
    int64_t steps = 0;
    std::string gameVersion;
};

struct Battle {
    int64_t id = 0;
    std::string name;
    BattleState state = BattleState::Queued;
    int64_t submittedMs = 0; ///< Unix time in milliseconds
    int checks = 0;          ///< times a check of it was started
    Verdict verdict;         ///< meaningful once Verified or Refused
};

struct NewBattle {
    std::string name;   ///< already checked
    std::string hash;   ///< SHA-256 of the file, hexadecimal
    std::string replay; ///< the file as sent
    std::string client; ///< the sender's address
    int64_t submittedMs = 0;
};

struct SubmitOutcome {
    enum Kind { Added, Existing, QueueFull } kind = Added;
    int64_t id = 0; ///< Added or Existing
};

/// One page of a ranking: best score first, ties to the earlier submission.
struct ScoreQuery {
    int mission = 1;
    int fighter = 0; ///< 0: every fighter
    bool pilot = false;
    int limit = 20;
    /// Start after this battle (score and id of the last row of the page before).
    std::optional<std::pair<int64_t, int64_t>> after;
};

/// A battle taken from the queue by one checker.
struct Job {
    int64_t id = 0;
    int checks = 0; ///< this one included
    std::string replay;
};

/// The database cannot be reached or refused a statement; the message is for the log.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;

    /// Adds a battle to the queue unless a file with its hash is stored
    /// already (then that battle is the answer) or `queueLimit` battles wait.
    virtual SubmitOutcome submit(const NewBattle& battle, int64_t queueLimit) = 0;
    virtual std::optional<Battle> battle(int64_t id) = 0;
    virtual std::optional<std::string> replay(int64_t id) = 0;
    virtual std::vector<Battle> scores(const ScoreQuery& query) = 0;
    /// Battles waiting or being checked.
    virtual int64_t queueLength() = 0;

    /// Takes the oldest waiting battle for `worker`; a battle whose check
    /// started before `staleBeforeMs` counts as waiting again (its checker died).
    virtual std::optional<Job> claim(const std::string& worker, int64_t nowMs,
                                     int64_t staleBeforeMs) = 0;
    /// Books the verdict; ignored unless `worker` still holds the battle.
    virtual void finish(int64_t id, const std::string& worker, const Verdict& verdict,
                        int64_t nowMs) = 0;
    /// Puts the battle back in the queue: the check could not run (the
    /// board's fault, so it does not count), or ran and gave no verdict
    /// (`counted`: after a few such tries the battle is refused).
    virtual void release(int64_t id, const std::string& worker, bool counted) = 0;
    /// Start of a lone process (the embedded database): checks cut short by
    /// a stop are queued again at once.
    virtual void requeueUnfinished() = 0;
};

/// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://") and brings
/// its schema up to date; `connections` is the most it opens at once.
/// Throws StoreError with one line on failure.
std::unique_ptr<Store> openStore(const std::string& url, int connections);

} // namespace board
