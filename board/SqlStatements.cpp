#include "board/Sql.h"

#include <array>

namespace board {

namespace {

// The columns a Battle is read from, in the order SqlStore.cpp decodes them.
#define BATTLE_COLUMNS                                                                             \
    "id, name, state, submitted, checks, reason, score, mission, fighter, difficulty, result, "    \
    "pilot, steps, game_version"

// A ranking page: best first, ties to the earlier submission (the lower id),
// after the cursor ($4 score, $5 id; the first page starts above every score).
#define RANKING_ORDER                                                                              \
    " AND score <= $4 AND (score < $4 OR id > $5) ORDER BY score DESC, id ASC LIMIT $6"

// The oldest battle that waits, or whose check started before $3 and never ended.
#define CLAIM(LOCK)                                                                                \
    "UPDATE battles SET state = 'verifying', claimed_by = $1, claimed_at = $2, "                   \
    "checks = checks + 1 WHERE id = (SELECT id FROM battles WHERE state = 'queued' OR "            \
    "(state = 'verifying' AND claimed_at < $3) ORDER BY id LIMIT 1" LOCK ") RETURNING id, checks"

struct StatementText {
    const char* common;   ///< both dialects, unless one has its own
    const char* postgres; ///< nullptr: the common text
};

constexpr std::array<StatementText, static_cast<size_t>(Statement::Count_)> STATEMENTS = {{
    {"SELECT id FROM battles WHERE hash = $1", nullptr},
    {"SELECT count(*) FROM battles WHERE state IN ('queued', 'verifying')", nullptr},
    {"INSERT INTO battles (hash, name, submitted, client, state) VALUES ($1, $2, $3, $4, "
     "'queued') ON CONFLICT (hash) DO NOTHING RETURNING id",
     nullptr},
    {"INSERT INTO replays (id, data) VALUES ($1, $2)", nullptr},
    {"SELECT " BATTLE_COLUMNS " FROM battles WHERE id = $1", nullptr},
    {"SELECT data FROM replays WHERE id = $1", nullptr},
    {"SELECT " BATTLE_COLUMNS " FROM battles WHERE state = 'verified' AND pilot = $1 AND "
     "mission = $2 AND $3 = 0" RANKING_ORDER,
     nullptr},
    {"SELECT " BATTLE_COLUMNS " FROM battles WHERE state = 'verified' AND pilot = $1 AND "
     "mission = $2 AND fighter = $3" RANKING_ORDER,
     nullptr},
    // Several servers share PostgreSQL's queue: each skips the battles another is taking.
    {CLAIM(""), CLAIM(" FOR UPDATE SKIP LOCKED")},
    {"UPDATE battles SET state = $3, reason = $4, score = $5, mission = $6, fighter = $7, "
     "difficulty = $8, result = $9, pilot = $10, steps = $11, game_version = $12, "
     "verified_at = $13 WHERE id = $1 AND claimed_by = $2 AND state = 'verifying'",
     nullptr},
    {"UPDATE battles SET state = 'queued', claimed_by = NULL, checks = checks - 1 WHERE id = $1 "
     "AND claimed_by = $2 AND state = 'verifying'",
     nullptr},
    {"UPDATE battles SET state = 'queued', claimed_by = NULL WHERE id = $1 AND claimed_by = $2 "
     "AND state = 'verifying'",
     nullptr},
    {"UPDATE battles SET state = 'queued', claimed_by = NULL WHERE state = 'verifying'", nullptr},
}};

} // namespace

const char* statementSql(Statement statement, Dialect dialect) {
    const StatementText& text = STATEMENTS[static_cast<size_t>(statement)];
    return dialect == Dialect::Postgres && text.postgres ? text.postgres : text.common;
}

} // namespace board
