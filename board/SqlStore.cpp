// The store over either database: the same statements and the same rules,
// only the connection differs.

#include "board/Sql.h"
#include "board/Store.h"

#include <filesystem>
#include <limits>
#include <mutex>

namespace board {

// These words are also written out in the SQL statements and read back by parseState, so a change
// here has to be made in all three.
const char* stateName(BattleState state) {
    switch (state) {
    case BattleState::Queued:
        return "queued";
    case BattleState::Verifying:
        return "verifying";
    case BattleState::Verified:
        return "verified";
    case BattleState::Refused:
        return "refused";
    }
    return "queued";
}

// A limit below 1 becomes 1; with no connection allowed, acquire would wait forever.
ConnectionPool::ConnectionPool(Opener opener, int limit)
    : m_opener(std::move(opener)), m_limit(limit < 1 ? 1 : limit) {}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
    : m_pool(&pool), m_connection(std::move(connection)) {}

// A moved-from lease holds null and gives nothing back, so a connection returns once. The pool
// must outlive its leases.
ConnectionPool::Lease::~Lease() {
    if (m_connection)
        m_pool->giveBack(std::move(m_connection));
}

// Reuses the connection returned last, or opens one while fewer than m_limit exist. m_open counts
// those leased, idle and just being opened.
ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(m_mutex);
    m_idleReady.wait(lock, [this] { return !m_idle.empty() || m_open < m_limit; });
    if (!m_idle.empty()) {
        std::unique_ptr<SqlConnection> connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    // The place is counted before the lock is dropped, so other threads cannot pass the limit
    // while this one opens its connection unlocked.
    ++m_open;
    lock.unlock();
    try {
        std::unique_ptr<SqlConnection> connection = m_opener();
        return Lease(*this, std::move(connection));
    } catch (...) {
        // The place is given up and one waiter woken to try in its stead. Without this, each
        // failed open would shrink the pool for good.
        lock.lock();
        --m_open;
        m_idleReady.notify_one();
        throw;
    }
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard lock(m_mutex);
    if (connection->broken())
        --m_open; // dropped; the next acquire opens a fresh one
    else
        m_idle.push_back(std::move(connection));
    // Needed in both cases: the woken thread takes the idle connection, or opens a new one in the
    // place just freed.
    m_idleReady.notify_one();
}

namespace {

BattleState parseState(const std::string& text) {
    if (text == "verifying")
        return BattleState::Verifying;
    if (text == "verified")
        return BattleState::Verified;
    if (text == "refused")
        return BattleState::Refused;
    // Unknown text reads as queued, the same fallback stateName has.
    return BattleState::Queued;
}

/// A row of the battle columns (SqlStatements.cpp lists them).
Battle decodeBattle(const SqlRow& row) {
    // Positions follow BATTLE_COLUMNS, so the two change together; at() throws if a row is too
    // short. A column decoded as SqlValue::null() reads as 0 or empty text, as the score of a
    // refused battle does.
    Battle b;
    b.id = row.at(0).i;
    b.name = row.at(1).s;
    b.state = parseState(row.at(2).s);
    b.submittedMs = row.at(3).i;
    b.checks = static_cast<int>(row.at(4).i);
    Verdict& v = b.verdict;
    v.verified = b.state == BattleState::Verified;
    v.reason = row.at(5).s;
    v.score = row.at(6).i;
    v.mission = static_cast<int>(row.at(7).i);
    v.fighter = static_cast<int>(row.at(8).i);
    // The number may arrive as Int, and then d is 0 and the value is in i.
    v.difficulty = row.at(9).type == SqlValue::Int ? static_cast<double>(row.at(9).i) : row.at(9).d;
    v.result = row.at(10).s;
    v.pilot = row.at(11).i != 0;
    v.steps = row.at(12).i;
    v.gameVersion = row.at(13).s;
    return b;
}

class SqlStore : public Store {
public:
    // The pool opens nothing yet. Its opener prepares the statements on each new connection, which
    // first happens at an acquire, after migrate below has made the tables.
    SqlStore(Dialect dialect, ConnectionPool::Opener opener, int connections)
        : m_dialect(dialect), m_pool(
                                  [opener] {
                                      std::unique_ptr<SqlConnection> c = opener();
                                      c->prepareAll();
                                      return c;
                                  },
                                  connections) {
        // The schema first, on a connection of its own: statements can only
        // be prepared against the tables they use.
        std::unique_ptr<SqlConnection> first = opener();
        migrate(*first, dialect);
    }

    // Stores the battle and its replay together or not at all. A known hash is looked for before
    // the queue limit, so sending the same file again gets its id even when the queue is full. The
    // early returns leave the transaction uncommitted, and it is rolled back.
    SubmitOutcome submit(const NewBattle& battle, int64_t queueLimit) override {
        // The writer's turn comes before the connection, so writers waiting on SQLite hold no
        // connection that a reader could use.
        const auto writing = writer();
        ConnectionPool::Lease c = m_pool.acquire();
        // Declared after the lease and so destroyed before it: a rollback must be sent while the
        // connection is still ours.
        Transaction transaction(*c, m_dialect);
        std::vector<SqlRow> rows = c->run(Statement::FindByHash, {SqlValue::text(battle.hash)});
        if (!rows.empty())
            return {SubmitOutcome::Existing, rows[0][0].i};
        rows = c->run(Statement::CountQueue, {});
        if (!rows.empty() && rows[0][0].i >= queueLimit)
            return {SubmitOutcome::QueueFull, 0};
        rows = c->run(Statement::InsertBattle,
                      {SqlValue::text(battle.hash), SqlValue::text(battle.name),
                       SqlValue::integer(battle.submittedMs), SqlValue::text(battle.client)});
        if (rows.empty()) {
            // Another server stored the same file a moment ago.
            transaction.commit();
            rows = c->run(Statement::FindByHash, {SqlValue::text(battle.hash)});
            return {SubmitOutcome::Existing, rows.empty() ? 0 : rows[0][0].i};
        }
        const int64_t id = rows[0][0].i;
        c->run(Statement::InsertReplay, {SqlValue::integer(id), SqlValue::blob(battle.replay)});
        transaction.commit();
        return {SubmitOutcome::Added, id};
    }

    std::optional<Battle> battle(int64_t id) override {
        ConnectionPool::Lease c = m_pool.acquire();
        const std::vector<SqlRow> rows = c->run(Statement::GetBattle, {SqlValue::integer(id)});
        if (rows.empty())
            return std::nullopt;
        return decodeBattle(rows[0]);
    }

    std::optional<std::string> replay(int64_t id) override {
        ConnectionPool::Lease c = m_pool.acquire();
        const std::vector<SqlRow> rows = c->run(Statement::GetReplay, {SqlValue::integer(id)});
        if (rows.empty())
            return std::nullopt;
        return rows[0][0].s;
    }

    std::vector<Battle> scores(const ScoreQuery& q) override {
        // Without a cursor the page starts at the highest score and lowest id, which shuts out no
        // ordinary row. After the cursor (500, 7) come the battles with score 500 and an id above
        // 7, then the lower scores.
        const auto after = q.after.value_or(std::pair<int64_t, int64_t>(
            std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()));
        ConnectionPool::Lease c = m_pool.acquire();
        // Fighter 0 means any fighter: the Scores statement tests $3 = 0 and so takes the same six
        // parameters as ScoresOfFighter.
        const std::vector<SqlRow> rows =
            c->run(q.fighter ? Statement::ScoresOfFighter : Statement::Scores,
                   {SqlValue::integer(q.pilot ? 1 : 0), SqlValue::integer(q.mission),
                    SqlValue::integer(q.fighter), SqlValue::integer(after.first),
                    SqlValue::integer(after.second), SqlValue::integer(q.limit)});
        std::vector<Battle> out;
        out.reserve(rows.size());
        for (const SqlRow& row : rows)
            out.push_back(decodeBattle(row));
        return out;
    }

    int64_t queueLength() override {
        ConnectionPool::Lease c = m_pool.acquire();
        const std::vector<SqlRow> rows = c->run(Statement::CountQueue, {});
        return rows.empty() ? 0 : rows[0][0].i;
    }

    // Takes the lowest id that is queued, or whose check has gone stale: with staleBeforeMs
    // 300000, a claim stamped 299999 is taken over and one stamped 300000 is left alone. The
    // replay is read in the same transaction, so if that fails the claim and its raised check
    // count are rolled back too.
    std::optional<Job> claim(const std::string& worker, int64_t nowMs,
                             int64_t staleBeforeMs) override {
        const auto writing = writer();
        ConnectionPool::Lease c = m_pool.acquire();
        Transaction transaction(*c, m_dialect);
        std::vector<SqlRow> rows =
            c->run(Statement::Claim, {SqlValue::text(worker), SqlValue::integer(nowMs),
                                      SqlValue::integer(staleBeforeMs)});
        if (rows.empty())
            return std::nullopt;
        Job job;
        job.id = rows[0][0].i;
        job.checks = static_cast<int>(rows[0][1].i);
        rows = c->run(Statement::GetReplay, {SqlValue::integer(job.id)});
        if (!rows.empty())
            job.replay = rows[0][0].s;
        transaction.commit();
        return job;
    }

    // The update matches only while the battle is still being verified under this worker's name. A
    // verdict that comes after another worker has taken the battle over changes no row, and the
    // caller is not told.
    void finish(int64_t id, const std::string& worker, const Verdict& v, int64_t nowMs) override {
        const auto writing = writer();
        ConnectionPool::Lease c = m_pool.acquire();
        // A refused battle keeps its reason and game version, and the other verdict columns become
        // NULL. A verified one has a NULL reason.
        auto orNull = [&v](SqlValue value) {
            return v.verified ? value : SqlValue::null();
        };
        c->run(Statement::Finish,
               {SqlValue::integer(id), SqlValue::text(worker),
                SqlValue::text(v.verified ? "verified" : "refused"),
                v.verified ? SqlValue::null() : SqlValue::text(v.reason),
                orNull(SqlValue::integer(v.score)), orNull(SqlValue::integer(v.mission)),
                orNull(SqlValue::integer(v.fighter)), orNull(SqlValue::real(v.difficulty)),
                orNull(SqlValue::text(v.result)), orNull(SqlValue::integer(v.pilot ? 1 : 0)),
                orNull(SqlValue::integer(v.steps)), SqlValue::text(v.gameVersion),
                SqlValue::integer(nowMs)});
    }

    // Puts a claimed battle back in the queue. If the claim raised checks from 2 to 3, Retry
    // (counted) leaves 3 and Release sets it back to 2. As in finish, a worker that no longer
    // holds the battle changes nothing.
    void release(int64_t id, const std::string& worker, bool counted) override {
        const auto writing = writer();
        ConnectionPool::Lease c = m_pool.acquire();
        c->run(counted ? Statement::Retry : Statement::Release,
               {SqlValue::integer(id), SqlValue::text(worker)});
    }

    // Takes back every battle being verified, whichever worker claimed it, so a finish for one of
    // those earlier claims no longer matches. The check counts stay as they are.
    void requeueUnfinished() override {
        const auto writing = writer();
        ConnectionPool::Lease c = m_pool.acquire();
        c->run(Statement::RequeueUnfinished, {});
    }

private:
    /// SQLite takes one writer at a time, and a writer that finds the file
    /// locked sleeps before it looks again: the server's own writers take
    /// turns here instead, so none ever sleeps. PostgreSQL writers run side by side.
    std::unique_lock<std::mutex> writer() {
        // The second lock is empty: it owns no mutex, so holding and dropping it does nothing.
        return m_dialect == Dialect::Sqlite ? std::unique_lock<std::mutex>(m_writeMutex)
                                            : std::unique_lock<std::mutex>();
    }

    /// Rolled back unless committed; writers on SQLite take the write lock at
    /// once, so two never deadlock upgrading a read.
    class Transaction {
    public:
        Transaction(SqlConnection& c, Dialect dialect) : m_c(c) {
            m_c.execute(dialect == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
        }
        ~Transaction() {
            if (!m_done) {
                try {
                    m_c.execute("ROLLBACK");
                } catch (const StoreError&) {
                    // The connection is gone; so is the transaction.
                }
            }
        }
        void commit() {
            m_c.execute("COMMIT");
            // Set only once COMMIT has gone through; if that throws, the destructor still sends
            // ROLLBACK.
            m_done = true;
        }

    private:
        SqlConnection& m_c;
        bool m_done = false;
    };

    Dialect m_dialect;
    std::mutex m_writeMutex;
    ConnectionPool m_pool;
};

} // namespace

// Chooses the database by the address prefix: sqlite:data/board.db opens data/board.db and creates
// the folder data if needed. The store's constructor connects and migrates at once, so a failure
// there comes out of this call.
std::unique_ptr<Store> openStore(const std::string& url, int connections) {
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty())
            throw StoreError("sqlite: needs a file path");
        std::error_code ignored;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ignored);
        // The path is captured by value because the pool calls the opener again long after this
        // function has returned.
        return std::make_unique<SqlStore>(
            Dialect::Sqlite, [path] { return openSqlite(path); }, connections);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_unique<SqlStore>(
            Dialect::Postgres, [url] { return openPostgres(url); }, connections);
    throw StoreError("unknown database address (sqlite:PATH or postgresql://...): " + url);
}

} // namespace board
