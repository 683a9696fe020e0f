/*
 * Runs the board's SQL on PostgreSQL through libpq, one connection per object. Parameters go out
 * through Bound, which turns them into the arrays libpq expects; results come back through rows,
 * which checks the status and decodes each column by its type. A failed call becomes a StoreError
 * carrying the first line of libpq's message. prepareAll must have run on a connection before run,
 * which calls the statements by the names given there.
 */
#include "board/Sql.h"
#include "board/Store.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace board {

namespace {

/// Column types as PostgreSQL numbers them (pg_type).
constexpr Oid INT8_OID = 20, INT2_OID = 21, INT4_OID = 23, FLOAT8_OID = 701, BYTEA_OID = 17;

std::string firstLine(const char* message) {
    std::string text = message ? message : "unknown error";
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

/// One result, cleared however we leave.
struct Result {
    PGresult* r;
    // PQclear accepts null, which libpq returns when it could not make a result at all.
    ~Result() { PQclear(r); }
};

class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url) : m_conn(PQconnectdb(url.c_str())) {
        if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
            const std::string message = firstLine(m_conn ? PQerrorMessage(m_conn) : nullptr);
            // The destructor does not run when a constructor throws, so the connection is closed
            // here. The message was copied first because its text belongs to the connection.
            PQfinish(m_conn);
            throw StoreError("PostgreSQL: " + message);
        }
        // Notices ("relation already exists, skipping") are not ours to print.
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(m_conn); }

    void execute(const std::string& sql) override {
        Result result{PQexec(m_conn, sql.c_str())};
        check(result.r);
    }

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlValue>& params) override {
        Bound bound(params);
        // The nullptr leaves the parameter types for the server to infer. The last 0 asks for
        // results as text, the form value parses.
        Result result{PQexecParams(m_conn, sql.c_str(), bound.count(), nullptr, bound.values(),
                                   bound.lengths(), bound.formats(), 0)};
        return rows(result.r);
    }

    void prepareAll() override {
        for (int s = 0; s < static_cast<int>(Statement::Count_); ++s) {
            Result result{PQprepare(m_conn, name(static_cast<Statement>(s)).c_str(),
                                    statementSql(static_cast<Statement>(s), Dialect::Postgres), 0,
                                    nullptr)};
            check(result.r);
        }
    }

    std::vector<SqlRow> run(Statement statement, const std::vector<SqlValue>& params) override {
        Bound bound(params);
        Result result{PQexecPrepared(m_conn, name(statement).c_str(), bound.count(), bound.values(),
                                     bound.lengths(), bound.formats(), 0)};
        return rows(result.r);
    }

    // PQstatus sends nothing: it tells what earlier calls found, so a link that died while idle
    // shows up only after a statement has failed on it.
    bool broken() const override { return PQstatus(m_conn) != CONNECTION_OK; }

private:
    /// Parameters as libpq takes them: numbers and text as text, files as bytes.
    class Bound {
    public:
        explicit Bound(const std::vector<SqlValue>& params) {
            m_text.reserve(params.size());
            for (const SqlValue& v : params) {
                switch (v.type) {
                case SqlValue::Null:
                    // The empty entry keeps m_text in step with params, so index i means the same
                    // parameter in both.
                    m_text.emplace_back();
                    break;
                case SqlValue::Int:
                    m_text.push_back(std::to_string(v.i));
                    break;
                case SqlValue::Real: {
                    char buffer[40];
                    // Seventeen significant digits bring a double back unchanged: 0.1 goes out as
                    // 0.10000000000000001.
                    std::snprintf(buffer, sizeof buffer, "%.17g", v.d);
                    m_text.emplace_back(buffer);
                    break;
                }
                case SqlValue::Text:
                case SqlValue::Blob:
                    m_text.push_back(v.s);
                    break;
                }
            }
            // Pointers are taken in a second pass, once m_text has stopped growing. Short strings
            // may hold their characters inside the object, so moving them later would leave the
            // pointers dangling.
            for (size_t i = 0; i < params.size(); ++i) {
                m_values.push_back(params[i].type == SqlValue::Null ? nullptr : m_text[i].data());
                m_lengths.push_back(static_cast<int>(m_text[i].size()));
                m_formats.push_back(params[i].type == SqlValue::Blob ? 1 : 0);
            }
        }
        int count() const { return static_cast<int>(m_values.size()); }
        const char* const* values() const { return m_values.data(); }
        const int* lengths() const { return m_lengths.data(); }
        const int* formats() const { return m_formats.data(); }

    private:
        std::vector<std::string> m_text;
        std::vector<const char*> m_values;
        std::vector<int> m_lengths, m_formats;
    };

    // Names follow the enum's order, so FindByHash is board_0. Prepared names belong to one
    // connection, so pooled connections can use the same ones.
    static std::string name(Statement statement) {
        return "board_" + std::to_string(static_cast<int>(statement));
    }

    // A statement without rows and one with a row set, even an empty one, both count as success.
    // With no result to ask, the message comes from the connection.
    void check(PGresult* result) const {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StoreError("PostgreSQL: " + firstLine(result ? PQresultErrorMessage(result)
                                                               : PQerrorMessage(m_conn)));
    }

    std::vector<SqlRow> rows(PGresult* result) const {
        check(result);
        std::vector<SqlRow> out;
        const int n = PQntuples(result), columns = PQnfields(result);
        for (int r = 0; r < n; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c)
                row.push_back(value(result, r, c));
            out.push_back(std::move(row));
        }
        return out;
    }

    // Null is tested first because PQgetvalue returns an empty string for it, the same as for
    // empty text. A column type without a case of its own is kept as text.
    static SqlValue value(PGresult* result, int r, int c) {
        if (PQgetisnull(result, r, c))
            return SqlValue::null();
        const char* text = PQgetvalue(result, r, c);
        switch (PQftype(result, c)) {
        case INT8_OID:
        case INT4_OID:
        case INT2_OID:
            return SqlValue::integer(std::strtoll(text, nullptr, 10));
        case FLOAT8_OID:
            return SqlValue::real(std::strtod(text, nullptr));
        case BYTEA_OID: {
            size_t size = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            if (!bytes)
                throw StoreError("PostgreSQL: out of memory reading a file");
            SqlValue v = SqlValue::blob(std::string(reinterpret_cast<char*>(bytes), size));
            PQfreemem(bytes);
            return v;
        }
        default:
            return SqlValue::text(
                std::string(text, static_cast<size_t>(PQgetlength(result, r, c))));
        }
    }

    PGconn* m_conn;
};

} // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}

} // namespace board
