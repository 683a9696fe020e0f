/*
 * Runs the board's SQL on an SQLite file. The constructor opens and tunes the connection,
 * prepareAll() compiles the fixed statements, and run() then picks one by its enum value, while
 * query() compiles a statement for a single use. Both hand it to step(), which binds the values,
 * copies every row into memory and resets the statement. A failed open, compile or step is thrown
 * as StoreError carrying SQLite's message.
 */
#include "board/Sql.h"
#include "board/Store.h"

#include <sqlite3.h>

namespace board {

namespace {

/// Our statements number their parameters $1, $2...; SQLite spells that ?1, ?2...
std::string sqliteParameters(std::string sql) {
    // Only the '$' changes, so the length stays: "id = $12" becomes "id = ?12". Writing i + 1 <
    // size() keeps an empty string from wrapping size() - 1 around.
    for (size_t i = 0; i + 1 < sql.size(); ++i)
        if (sql[i] == '$' && sql[i + 1] >= '0' && sql[i + 1] <= '9')
            sql[i] = '?';
    return sql;
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep two
        // threads from using it at the same time.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            // SQLite leaves a handle even after a failed open, except when it had no memory for
            // one. The message belongs to that handle, so it is copied before the close.
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw StoreError("cannot open " + path + ": " + message);
        }
        // Writers wait for each other instead of failing; readers never wait for a writer.
        sqlite3_busy_timeout(m_db, 10000);
        try {
            // WAL is what lets readers go on beside a writer. Foreign keys are enforced per
            // connection, so this must run on each open.
            execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                    "PRAGMA foreign_keys = ON");
        } catch (...) {
            // The destructor does not run when a constructor throws, so the handle is closed here.
            sqlite3_close(m_db);
            throw;
        }
    }
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close() refuses to close a connection that still has some.
        for (sqlite3_stmt* statement : m_prepared)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    void execute(const std::string& sql) override {
        char* message = nullptr;
        // The text may hold several statements separated by semicolons; any rows are dropped. The
        // error message is allocated by SQLite and must go back through sqlite3_free().
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errmsg(m_db);
            sqlite3_free(message);
            throw StoreError("SQLite: " + text);
        }
    }

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = prepare(sql);
        try {
            std::vector<SqlRow> rows = step(statement, params);
            sqlite3_finalize(statement);
            return rows;
        } catch (...) {
            sqlite3_finalize(statement);
            throw;
        }
    }

    void prepareAll() override {
        // Compiled in enum order, so a statement's value is its index in m_prepared, which run()
        // relies on. Before this call run() throws std::out_of_range.
        for (int s = 0; s < static_cast<int>(Statement::Count_); ++s)
            m_prepared.push_back(
                prepare(statementSql(static_cast<Statement>(s), Dialect::Sqlite), true));
    }

    std::vector<SqlRow> run(Statement statement, const std::vector<SqlValue>& params) override {
        return step(m_prepared.at(static_cast<size_t>(statement)), params);
    }

    bool broken() const override { return false; }

private:
    sqlite3_stmt* prepare(const std::string& sql, bool keep = false) {
        sqlite3_stmt* statement = nullptr;
        const std::string text = sqliteParameters(sql);
        // The tail pointer is null, so only the first statement in the text is compiled.
        // PERSISTENT tells SQLite that the statement will be kept and reused for long.
        if (sqlite3_prepare_v3(m_db, text.c_str(), static_cast<int>(text.size()),
                               keep ? SQLITE_PREPARE_PERSISTENT : 0, &statement,
                               nullptr) != SQLITE_OK)
            throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        return statement;
    }

    std::vector<SqlRow> step(sqlite3_stmt* statement, const std::vector<SqlValue>& params) {
        // SQLite rejects new bindings on a statement that is still mid-run, and old values would
        // survive a reset. After both calls a parameter without a value in `params` is NULL.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            // SQLite counts parameters from 1: params[0] fills ?1.
            const int at = static_cast<int>(i + 1);
            switch (v.type) {
            case SqlValue::Null:
                sqlite3_bind_null(statement, at);
                break;
            case SqlValue::Int:
                sqlite3_bind_int64(statement, at, v.i);
                break;
            case SqlValue::Real:
                sqlite3_bind_double(statement, at, v.d);
                break;
            case SqlValue::Text:
                // SQLITE_STATIC means SQLite makes no copy, so `params` must outlive the stepping;
                // it does, as all rows are read before this method returns.
                sqlite3_bind_text(statement, at, v.s.data(), static_cast<int>(v.s.size()),
                                  SQLITE_STATIC);
                break;
            case SqlValue::Blob:
                sqlite3_bind_blob(statement, at, v.s.data(), static_cast<int>(v.s.size()),
                                  SQLITE_STATIC);
                break;
            }
        }
        std::vector<SqlRow> rows;
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c)
                row.push_back(column(statement, c));
            rows.push_back(std::move(row));
        }
        if (status != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_reset(statement);
            throw StoreError("SQLite: " + message);
        }
        // Reset at once, so a finished read holds no snapshot back from the log.
        sqlite3_reset(statement);
        return rows;
    }

    static SqlValue column(sqlite3_stmt* statement, int c) {
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            return SqlValue::integer(sqlite3_column_int64(statement, c));
        case SQLITE_FLOAT:
            return SqlValue::real(sqlite3_column_double(statement, c));
        case SQLITE_TEXT: {
            // The pointer is valid only until the next step, hence the copy. The size is asked
            // after the text, since fetching the text may convert it, and it keeps embedded zero
            // bytes.
            const unsigned char* text = sqlite3_column_text(statement, c);
            const int size = sqlite3_column_bytes(statement, c);
            return SqlValue::text(
                text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                     : std::string());
        }
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(statement, c);
            const int size = sqlite3_column_bytes(statement, c);
            return SqlValue::blob(
                data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                     : std::string());
        }
        default:
            return SqlValue::null();
        }
    }

    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_prepared;
};

} // namespace

// Creates the file when it is missing. The fixed statements are not compiled yet, because SQLite
// cannot prepare a statement that names a table which does not exist.
std::unique_ptr<SqlConnection> openSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

} // namespace board
