/*
 * Answers the board's HTTP requests: it takes in battle files, reports on them, lists rankings as
 * JSON or as a page, and serves the static files beside them. install() binds each route to a
 * method. A submission passes admit() before its body is read, is stored, and wakes the checkers
 * if it is new; its verdict is read later from the store. Both rankings parse their query through
 * scoreQuery() and share one listing cache, kept apart by key. Exceptions that leave a route end
 * in the one handler set by install().
 */
#include "board/BoardApi.h"

#include "board/BoardPage.h"
#include "board/Log.h"
#include "board/Submission.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>

namespace board {

// The page's own files (board/page/), built into the program.
extern const char BOARD_JS[];
extern const char BOARD_CSS[];

namespace {

using nlohmann::json;

// Upper bound of "limit" for both the API and the page. The refusal text in scores() spells out
// the same 100, so the two must change together.
constexpr int MAX_PAGE_ROWS = 100;

/// `body` as JSON; bytes that are no UTF-8 (in stored outside text) are replaced, never thrown
/// over.
std::string dumped(const json& body) {
    // -1 keeps the JSON on one line and false leaves non-ASCII letters as UTF-8. The library's
    // default error handler would throw on invalid bytes.
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(dumped(body), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& message) {
    answer(res, status, json{{"error", message}});
}

/// A whole number in [low, high] from a query parameter; `fallback` when absent.
std::optional<int64_t> param(const httplib::Request& req, const char* key, int64_t low,
                             int64_t high, int64_t fallback) {
    // Absent and empty differ: without "mission" the fallback is used, but "mission=" gives
    // from_chars no digits and is refused. The fallback itself is not checked against the range.
    if (!req.has_param(key))
        return fallback;
    const std::string text = req.get_param_value(key);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "5x" parses as 5 but stops before the x. A number too
    // large for 64 bits fails through ec, so it cannot wrap into the range.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Reads the id captured by the route's pattern, so it may only be called from routes with a first
// group. The pattern allows at most 18 digits, which always fit in int64_t.
std::optional<int64_t> battleId(const httplib::Request& req) {
    const std::string text = req.matches[1];
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

json battleJson(const Battle& b) {
    json j = {{"id", b.id},
              {"name", b.name},
              {"state", stateName(b.state)},
              {"submitted", isoTime(b.submittedMs)},
              {"checks", b.checks},
              {"replay", "/api/battles/" + std::to_string(b.id) + "/replay"}};
    // The verdict's fields appear only once they mean something: score and the rest for a verified
    // battle, the reason for a refused one. In other states neither is present, so a client must
    // look at "state" first.
    const Verdict& v = b.verdict;
    if (b.state == BattleState::Verified) {
        j["score"] = v.score;
        j["mission"] = v.mission;
        j["fighter"] = v.fighter;
        j["difficulty"] = v.difficulty;
        j["result"] = v.result;
        j["pilot"] = v.pilot;
        j["steps"] = v.steps;
        j["gameVersion"] = v.gameVersion;
    } else if (b.state == BattleState::Refused)
        j["reason"] = v.reason;
    return j;
}

// Wall-clock time rather than a steady clock, because the value is stored and later shown as a
// date.
int64_t unixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// The ranking a page or the API asks for; nothing when a parameter is bad.
std::optional<ScoreQuery> scoreQuery(const httplib::Request& req, int defaultLimit) {
    const auto mission = param(req, "mission", 1, 8, 1);
    const auto fighter = param(req, "fighter", 0, 6, 0);
    const auto pilot = param(req, "pilot", 0, 1, 0);
    const auto limit = param(req, "limit", 1, MAX_PAGE_ROWS, defaultLimit);
    // All four must be present before they are dereferenced below; one bad parameter refuses the
    // whole query instead of falling back to its default.
    if (!mission || !fighter || !pilot || !limit)
        return std::nullopt;
    ScoreQuery q;
    q.mission = static_cast<int>(*mission);
    q.fighter = static_cast<int>(*fighter);
    q.pilot = *pilot != 0;
    q.limit = static_cast<int>(*limit);
    if (req.has_param("after")) {
        q.after = parseCursor(req.get_param_value("after"));
        if (!q.after)
            return std::nullopt;
    }
    return q;
}

/// The ranking a query names, the same however its address spelled it.
std::string queryKey(const ScoreQuery& q) {
    // Built from parsed values, so "/api/scores" and "/api/scores?mission=01" both give
    // "|1|0|0|20" and share one cached answer. Any new ScoreQuery field that changes the rows must
    // be added here, or different rankings would share an entry.
    std::string key = "|" + std::to_string(q.mission) + "|" + std::to_string(q.fighter) + "|" +
                      (q.pilot ? "1" : "0") + "|" + std::to_string(q.limit);
    if (q.after)
        key += "|" + std::to_string(q.after->first) + "." + std::to_string(q.after->second);
    return key;
}

} // namespace

// The store, pool and cache are held by reference and must outlive this object; the settings are
// copied.
BoardApi::BoardApi(Store& store, VerifyPool& pool, ListingCache& listings,
                   const BoardSettings& settings)
    : m_store(store), m_pool(pool), m_listings(listings), m_settings(settings),
      m_limiter(settings.submitsPerMinute) {}

// The handlers capture `this`, so this object must live as long as the server can call them.
bool BoardApi::install(HttpServer& server) {
    using httplib::ContentReader;
    using httplib::Request;
    using httplib::Response;
    // The overload with a ContentReader hands over the request before its body is read, which lets
    // admit() refuse without taking in the file.
    server.Post("/api/battles", [this](const Request& req, Response& res,
                                       const ContentReader& reader) { submit(req, res, reader); });
    // A client that asks first is answered before it sends the file.
    server.set_expect_100_continue_handler([this](const Request& req, Response& res) {
        // Only peeks at the limit: the same request reaches submit() afterwards and is booked
        // there, so counting here would charge it twice.
        return admit(req, res, false) ? 100 : res.status;
    });
    server.Get(R"(/api/battles/(\d{1,18}))",
               [this](const Request& req, Response& res) { battle(req, res); });
    server.Get(R"(/api/battles/(\d{1,18})/replay)",
               [this](const Request& req, Response& res) { replay(req, res); });
    server.Get("/api/scores", [this](const Request& req, Response& res) { scores(req, res); });
    server.Get("/", [this](const Request& req, Response& res) { page(req, res); });
    server.Get("/board.js",
               [](const Request&, Response& res) { res.set_content(BOARD_JS, "text/javascript"); });
    server.Get("/board.css",
               [](const Request&, Response& res) { res.set_content(BOARD_CSS, "text/css"); });
    // The trailing slash makes the browser resolve the build's relative addresses under /play/
    // rather than under the root.
    server.Get("/play", [](const Request&, Response& res) { res.set_redirect("/play/"); });
    server.set_exception_handler([](const Request& req, Response& res, std::exception_ptr e) {
        std::string what = "unknown";
        int status = 500;
        try {
            std::rethrow_exception(e);
        } catch (const StoreError& error) {
            what = error.what();
            status = 503;
        } catch (const std::exception& error) {
            what = error.what();
        }
        // The details go to the log; the client gets only a general sentence, with 503 for a store
        // failure and 500 otherwise.
        logLine(req.method + " " + req.path + ": " + what);
        refuse(res, status,
               status == 503 ? "the board's database is unavailable; try later"
                             : "the board failed to answer");
    });
    // Browsers then hold to the declared type, so the extensions below need correct ones;
    // WebAssembly's streaming compilation also asks for application/wasm.
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    server.set_file_extension_and_mimetype_mapping("kvr", "application/octet-stream");
    if (!m_settings.siteDir.empty() && !server.set_mount_point("/play", m_settings.siteDir))
        return false;
    return true;
}

bool BoardApi::admit(const httplib::Request& req, httplib::Response& res, bool count) {
    // Refusals that leave the body unread end the connection: what follows
    // on it is the rest of that body, not a request.
    res.set_header("Connection", "close");
    // submit() hashes and stores the body byte for byte, so a form wrapper or a compressed body
    // would be taken for the battle file.
    if (req.is_multipart_form_data() || (req.has_header("Content-Encoding") &&
                                         req.get_header_value("Content-Encoding") != "identity")) {
        refuse(res, 415, "send the battle file itself as the body");
        return false;
    }
    if (!checkedName(req.get_param_value("name"))) {
        refuse(res, 400, "a name is 1 to 24 letters, digits, spaces, '-' or '_'");
        return false;
    }
    // An early refusal for clients that declare a size. A chunked body has no Content-Length, so
    // submit() counts the bytes as well.
    if (req.has_header("Content-Length") &&
        req.get_header_value<uint64_t>("Content-Length") > MAX_REPLAY_BYTES) {
        refuse(res, 413, "a battle file is at most 64 KB");
        return false;
    }
    // Comes last so that a request refused above does not use up the client's allowance.
    const int wait = count ? m_limiter.take(req.remote_addr) : m_limiter.peek(req.remote_addr);
    if (wait > 0) {
        res.set_header("Retry-After", std::to_string(wait));
        refuse(res, 429,
               "too many battles from this address; try again in " + std::to_string(wait) + " s");
        return false;
    }
    // The request is admitted, so the connection may stay open for further ones.
    res.headers.erase("Connection");
    return true;
}

void BoardApi::submit(const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) {
    if (!admit(req, res, true))
        return;
    std::string body;
    bool tooBig = false;
    const bool whole = reader([&](const char* data, size_t length) {
        // Tested before appending, so the body held never exceeds the limit. Returning false also
        // makes the reader report failure, hence the separate flag to tell 413 from 400.
        if (body.size() + length > MAX_REPLAY_BYTES) {
            tooBig = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (tooBig || !whole) {
        // Part of the body may still be on the connection, as with the refusals in admit().
        res.set_header("Connection", "close");
        if (tooBig)
            refuse(res, 413, "a battle file is at most 64 KB");
        else
            refuse(res, 400, "the battle's file did not arrive whole");
        return;
    }
    if (body.empty()) {
        refuse(res, 400, "the body must be the battle's file");
        return;
    }
    NewBattle battle;
    // Dereferenced without a test because admit() has already accepted this same name.
    battle.name = *checkedName(req.get_param_value("name"));
    // Must come before the move on the next line, which gives the body away.
    battle.hash = sha256Hex(body);
    battle.replay = std::move(body);
    battle.client = req.remote_addr;
    battle.submittedMs = unixMs();
    const SubmitOutcome outcome = m_store.submit(battle, m_settings.queueLimit);
    if (outcome.kind == SubmitOutcome::QueueFull) {
        res.set_header("Retry-After", "30");
        refuse(res, 503, "the board has too many battles to check; try again later");
        return;
    }
    if (outcome.kind == SubmitOutcome::Added)
        m_pool.wake();
    // The answer is built from the stored row, not the request, so it shows the name and state the
    // board holds under that id.
    const std::optional<Battle> stored = m_store.battle(outcome.id);
    if (!stored) {
        refuse(res, 503, "the battle was stored but cannot be read back; try later");
        return;
    }
    res.set_header("Location", "/api/battles/" + std::to_string(outcome.id));
    answer(res, 202, battleJson(*stored));
}

void BoardApi::battle(const httplib::Request& req, httplib::Response& res) {
    const std::optional<int64_t> id = battleId(req);
    const std::optional<Battle> b = id ? m_store.battle(*id) : std::nullopt;
    // A malformed id and an unknown one get the same 404.
    if (!b) {
        refuse(res, 404, "no such battle");
        return;
    }
    answer(res, 200, battleJson(*b));
}

void BoardApi::replay(const httplib::Request& req, httplib::Response& res) {
    const std::optional<int64_t> id = battleId(req);
    const std::optional<std::string> file = id ? m_store.replay(*id) : std::nullopt;
    if (!file) {
        refuse(res, 404, "no such battle");
        return;
    }
    res.set_header("Content-Disposition",
                   "attachment; filename=\"battle-" + std::to_string(*id) + ".kvr\"");
    // A battle's file never changes: its id is given to that file alone.
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    res.set_content(*file, "application/octet-stream");
}

void BoardApi::scores(const httplib::Request& req, httplib::Response& res) {
    const std::optional<ScoreQuery> q = scoreQuery(req, 20);
    if (!q) {
        refuse(res, 400,
               "mission 1-8, fighter 0-6, pilot 0 or 1, limit 1-100, after a cursor given");
        return;
    }
    const auto body = m_listings.get("scores" + queryKey(*q), [this, &q] {
        const std::vector<Battle> rows = m_store.scores(*q);
        json list = json::array();
        for (const Battle& b : rows)
            list.push_back({{"id", b.id},
                            {"name", b.name},
                            {"score", b.verdict.score},
                            {"mission", b.verdict.mission},
                            {"fighter", b.verdict.fighter},
                            {"difficulty", b.verdict.difficulty},
                            {"result", b.verdict.result},
                            {"pilot", b.verdict.pilot},
                            {"submitted", isoTime(b.submittedMs)}});
        // A full page is taken as a sign of more: with limit 20, 20 rows give a cursor and 19 give
        // null. If exactly 20 exist, the cursor leads to an empty list. As limit is at least 1,
        // back() has a row here.
        const bool more = static_cast<int>(rows.size()) == q->limit;
        return dumped(json{{"mission", q->mission},
                           {"fighter", q->fighter ? json(q->fighter) : json()},
                           {"pilot", q->pilot},
                           {"battles", list},
                           {"next", more ? json(cursorAfter(rows.back())) : json()}});
    });
    res.set_content(*body, "application/json");
}

void BoardApi::page(const httplib::Request& req, httplib::Response& res) {
    const std::optional<ScoreQuery> q = scoreQuery(req, 50);
    // The rank only numbers the first row shown and does not choose rows. It alters the HTML, so
    // it joins the cache key, as in "page|1|0|0|50|1".
    const auto rank = param(req, "rank", 1, 1000000000, 1);
    if (!q || !rank) {
        res.status = 400;
        res.set_content("Bad address: mission 1-8, fighter 0-6.\n", "text/plain");
        return;
    }
    const auto body = m_listings.get("page" + queryKey(*q) + "|" + std::to_string(*rank), [&] {
        PageView view;
        view.mission = q->mission;
        view.fighter = q->fighter;
        view.pilot = q->pilot;
        view.firstRank = static_cast<int>(*rank);
        view.battles = m_store.scores(*q);
        if (static_cast<int>(view.battles.size()) == q->limit)
            view.next = cursorAfter(view.battles.back());
        return boardPage(view);
    });
    // 'self' also bars inline scripts and styles, so the page's must come from /board.js and
    // /board.css. The header is set outside the cached body and so goes out with every listing.
    res.set_header(
        "Content-Security-Policy",
        "default-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'");
    res.set_content(*body, "text/html; charset=utf-8");
}

} // namespace board
