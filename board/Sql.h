#pragma once
// The two databases as the store sees them: a connection that runs the
// board's statements, each prepared once when the connection opens.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace board {

enum class Dialect { Sqlite, Postgres };

/// A bound value or a column of a result row.
struct SqlValue {
    enum Type { Null, Int, Real, Text, Blob } type = Null;
    int64_t i = 0;
    double d = 0;
    std::string s; ///< Text and Blob

    static SqlValue integer(int64_t v) { return {Int, v, 0, {}}; }
    static SqlValue real(double v) { return {Real, 0, v, {}}; }
    static SqlValue text(std::string v) { return {Text, 0, 0, std::move(v)}; }
    static SqlValue blob(std::string v) { return {Blob, 0, 0, std::move(v)}; }
    static SqlValue null() { return {}; }
};
using SqlRow = std::vector<SqlValue>;

/// The board's statements; their text per dialect is in SqlStatements.cpp.
enum class Statement {
    FindByHash,
    CountQueue,
    InsertBattle,
    InsertReplay,
    GetBattle,
    GetReplay,
    Scores,
    ScoresOfFighter,
    Claim,
    Finish,
    Release,
    Retry,
    RequeueUnfinished,
    Count_ ///< not a statement
};
const char* statementSql(Statement statement, Dialect dialect);

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    /// Constant text of our own (the schema, transaction control); never outside input.
    virtual void execute(const std::string& sql) = 0;
    /// A one-off prepared statement (the migrations' bookkeeping).
    virtual std::vector<SqlRow> query(const std::string& sql,
                                      const std::vector<SqlValue>& params) = 0;
    /// Prepares every Statement; once the schema is in place.
    virtual void prepareAll() = 0;
    virtual std::vector<SqlRow> run(Statement statement, const std::vector<SqlValue>& params) = 0;
    /// The connection went away; the pool opens another.
    virtual bool broken() const = 0;
};

std::unique_ptr<SqlConnection> openSqlite(const std::string& path);
std::unique_ptr<SqlConnection> openPostgres(const std::string& url);

/// Brings the schema to the newest numbered migration (SqlMigrations.cpp).
void migrate(SqlConnection& connection, Dialect dialect);

/// Connections shared by the server's threads, at most `limit` open at once.
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<SqlConnection>()>;
    ConnectionPool(Opener opener, int limit);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection);
        Lease(Lease&&) = default;
        ~Lease();
        SqlConnection* operator->() const { return m_connection.get(); }
        SqlConnection& operator*() const { return *m_connection; }

    private:
        ConnectionPool* m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };
    /// Waits for an idle connection or opens one; throws StoreError when it cannot.
    Lease acquire();

private:
    void giveBack(std::unique_ptr<SqlConnection> connection);

    Opener m_opener;
    int m_limit;
    int m_open = 0;
    std::mutex m_mutex;
    std::condition_variable m_idleReady;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
};

} // namespace board
