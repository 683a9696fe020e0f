// The scoreboard as players and abusers meet it: the real server as a process
// on a free port, the game checking each battle, over SQLite and over a
// PostgreSQL cluster the test starts itself.

#include "board_harness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace board_test;
using nlohmann::json;

// The recordings are read from the test data folder compiled in as KORVANTA_TEST_DATA, so the
// tests do not depend on the directory they are run from.
const fs::path REPLAYS = fs::path(KORVANTA_TEST_DATA) / "replays";
/// A battle flown by a player (scripted touches) and one by the autoplay pilot.
const fs::path PLAYER_BATTLE = REPLAYS / "m3-tilt-away.kvr";
const fs::path PILOT_BATTLE = REPLAYS / "m1-won-pilot.kvr";

/// One cluster for every PostgreSQL test of this run, started when first needed.
PostgresCluster& cluster() {
    // Built on the first call and destroyed when the process exits, which is when the cluster is
    // stopped and its folder removed. A run that picks no PostgreSQL test does not pay for
    // starting it.
    static PostgresCluster c;
    return c;
}

json parse(const httplib::Result& r) {
    // No response at all gives a null value. A body that is not JSON gives nlohmann's discarded
    // value instead of an exception, because the last argument turns exceptions off.
    return r ? json::parse(r->body, nullptr, false) : json();
}

/// A raw connection, for what a well-behaved client library would never send.
class RawConnection {
public:
    explicit RawConnection(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is only remembered in the flag. The send that follows then fails, and
        // that is where the tests notice it.
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawConnection() { close(m_fd); }
    bool connected() const { return m_connected; }
    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a connection the server has already closed into a false
        // result. Without it SIGPIPE would end the whole test program. A partial write counts as a
        // failure too.
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    /// What the server sends until it closes the connection or `seconds` pass.
    std::string receiveUntilClosed(int seconds, bool* closed) {
        std::string got;
        *closed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            // Waits in steps of 100 ms so that the deadline is looked at again even when the
            // server stays silent.
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result is a reset or another error. Both
            // count as closed, and what arrived before is still returned.
            if (n <= 0) {
                *closed = true;
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int m_fd;
    bool m_connected = false;
};

// The parameter picks the database: true is PostgreSQL, false is SQLite. Each test gets a new
// fixture object, and with it a new folder and an empty database, so battles of one test are not
// seen by another.
class BoardApiTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The parameter is asked first, so SQLite tests do not start the cluster. Where PostgreSQL
        // cannot run, the skip leaves SetUp here and the test body is not run, which reports the
        // test as skipped and not as failed.
        if (postgres() && !cluster().problem().empty())
            GTEST_SKIP() << cluster().problem();
        // The cluster is shared by the whole run, so its database names have to differ: board_1,
        // board_2 and so on. The count is static because the fixture object is new for each test.
        static int databases = 0;
        m_db = postgres() ? cluster().createDatabase("board_" + std::to_string(++databases))
                          : "sqlite:" + (m_folder.path() / "board.sqlite").string();
    }
    bool postgres() const { return GetParam(); }

    /// A server on the test's database; `args` add to or override the defaults.
    std::unique_ptr<BoardProcess> start(std::vector<std::string> args = {}) {
        // The high submission limit keeps the rate limiter out of tests that are about something
        // else. A test's own arguments come last, so with a repeated option such as --workers the
        // later value is the one meant to count.
        std::vector<std::string> all = {"--db", m_db, "--workers", "2", "--submits-per-minute",
                                        "1000"};
        all.insert(all.end(), args.begin(), args.end());
        auto server = std::make_unique<BoardProcess>(all, m_folder.path() / "board.log");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. The server's log becomes the failure message.
        EXPECT_TRUE(server->listening()) << readFile(m_folder.path() / "board.log");
        return server;
    }

    // `query` is pasted in as it stands, so callers percent-encode it themselves. That lets a test
    // send names that the server has to decode or reject.
    static httplib::Result submit(httplib::Client& c, const std::string& file,
                                  const std::string& query = "name=Ace") {
        return c.Post("/api/battles?" + query, file, "application/octet-stream");
    }

    /// Submits `file` and waits for its verdict.
    static json verdictOf(httplib::Client& c, const std::string& file) {
        const httplib::Result r = submit(c, file);
        // Anything but 202 gives null at once, without waiting. A damaged replay still gets 202,
        // since its refusal comes later as the verdict of the check.
        if (!r || r->status != 202)
            return json();
        return waitForVerdict(c, parse(r)["id"].get<long long>());
    }

    static json scores(httplib::Client& c, const std::string& query) {
        return parse(c.Get("/api/scores?" + query));
    }

    fs::path battle(const std::string& name) const { return m_folder.path() / name; }

    // Servers are local variables of the test bodies, so they are stopped before this folder is
    // removed with the SQLite file and the log in it.
    TempFolder m_folder{"board-api"};
    std::string m_db;
};

TEST_P(BoardApiTest, AVerifiedBattleIsListedWithTheScoreThePlaybackComputed) {
    // The expected score is taken from the game's own playback of the same file and not written
    // down as a constant, so the test compares two computations of one battle.
    const std::optional<long long> played = reportedScore(PLAYER_BATTLE);
    ASSERT_TRUE(played);
    auto server = start();
    httplib::Client c = server->client();
    const std::string file = readFile(PLAYER_BATTLE);
    // The score the sender claims is no part of the answer.
    const httplib::Result r = submit(c, file, "name=%20%20Red%20Baron_2%20&score=99999999");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 202) << r->body;
    const json queued = parse(r);
    // A free checker may take the battle before the answer is written.
    EXPECT_TRUE(queued["state"] == "queued" || queued["state"] == "verifying") << queued.dump();
    const long long id = queued["id"];
    const json done = waitForVerdict(c, id);
    ASSERT_EQ(done["state"], "verified") << done.dump();
    EXPECT_EQ(done["score"], *played);
    // The name was sent with two encoded spaces before it and one after. It comes back decoded and
    // trimmed, with the inner space kept.
    EXPECT_EQ(done["name"], "Red Baron_2");
    EXPECT_EQ(done["pilot"], false);
    EXPECT_EQ(done["checks"], 1);
    const int mission = done["mission"];

    const json list = scores(c, "mission=" + std::to_string(mission));
    ASSERT_EQ(list["battles"].size(), 1u) << list.dump();
    EXPECT_EQ(list["battles"][0]["id"], id);
    EXPECT_EQ(list["battles"][0]["score"], *played);
    EXPECT_EQ(list["battles"][0]["name"], "Red Baron_2");
    EXPECT_TRUE(scores(c, "mission=" + std::to_string(mission) + "&pilot=1")["battles"].empty());
    const int fighter = done["fighter"];
    EXPECT_EQ(scores(c, "mission=" + std::to_string(mission) +
                            "&fighter=" + std::to_string(fighter))["battles"]
                  .size(),
              1u);
    // Picks another fighter from 1 to 6, whichever one flew: 3 gives 4, and 6 wraps round to 1.
    // The battle must be missing from that fighter's list.
    EXPECT_TRUE(scores(c, "mission=" + std::to_string(mission) +
                              "&fighter=" + std::to_string(fighter % 6 + 1))["battles"]
                    .empty());

    // The same file again is the same battle, checked once, under its first name.
    const httplib::Result again = submit(c, file, "name=Someone%20Else");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 202);
    EXPECT_EQ(parse(again)["id"], id);
    EXPECT_EQ(parse(again)["state"], "verified");
    EXPECT_EQ(parse(again)["name"], "Red Baron_2");
    EXPECT_EQ(parse(again)["checks"], 1);

    const httplib::Result replay = c.Get("/api/battles/" + std::to_string(id) + "/replay");
    ASSERT_TRUE(replay);
    // The stored replay must come back byte for byte, or a later playback could not confirm the
    // listed score.
    EXPECT_EQ(replay->body, file);
    const httplib::Result page = c.Get("/?mission=" + std::to_string(mission));
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("Red Baron_2"), std::string::npos);
    // The replay's path is the value of the `watch` parameter, so its slashes have to appear on
    // the page as %2F.
    EXPECT_NE(
        page->body.find("/play/?watch=%2Fapi%2Fbattles%2F" + std::to_string(id) + "%2Freplay"),
        std::string::npos);
}

TEST_P(BoardApiTest, ThePilotsBattlesAreListedApart) {
    auto server = start();
    httplib::Client c = server->client();
    const json done = verdictOf(c, readFile(PILOT_BATTLE));
    ASSERT_EQ(done["state"], "verified") << done.dump();
    EXPECT_EQ(done["pilot"], true);
    const std::string mission = "mission=" + std::to_string(done["mission"].get<int>());
    // Without `pilot=1` the list holds players' battles, so the autoplay battle must not show up
    // here, though it was verified.
    EXPECT_TRUE(scores(c, mission)["battles"].empty());
    ASSERT_EQ(scores(c, mission + "&pilot=1")["battles"].size(), 1u);
    EXPECT_EQ(scores(c, mission + "&pilot=1")["battles"][0]["id"], done["id"]);
}

TEST_P(BoardApiTest, BadSubmissionsGetTheirAnswerAndChangeNothingElse) {
    auto server = start();
    httplib::Client c = server->client();
    const json good = verdictOf(c, readFile(PLAYER_BATTLE));
    ASSERT_EQ(good["state"], "verified");
    const std::string mission = "mission=" + std::to_string(good["mission"].get<int>());
    // A picture of the list with one good battle in it, compared again at the end to show that no
    // rejected submission altered it.
    const json listedBefore = scores(c, mission);

    const std::string pilot = readFile(PILOT_BATTLE);
    std::string damaged = pilot;
    // XOR with 0x55 flips four bits, so the byte differs whatever it was. The length stays the
    // same, which keeps this case apart from the cut one.
    damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 0x55);
    // The header names the game's version after the magic word and the
    // format: a length byte, then the text. Another version of the same length:
    std::string otherVersion = pilot;
    // Read as unsigned, since a length byte of 128 or more would otherwise turn negative and
    // become a huge size_t. The text starts at offset 7, so with a length of 5 its last character
    // is at offset 11.
    const size_t length = static_cast<unsigned char>(otherVersion[6]);
    ASSERT_GT(length, 0u);
    char& last = otherVersion[7 + length - 1];
    // Guarantees a change: a 9 becomes an 8 and anything else becomes a 9, so 1.2.3 turns into
    // 1.2.9. The length byte stays right.
    last = last == '9' ? '8' : '9';
    const std::string versionSaid = otherVersion.substr(7, length);
    // And one of bytes that are no text: the game's reason quotes them.
    std::string junkVersion = pilot;
    // Repeats five awkward bytes over the version text: control and non-UTF-8 bytes as well as
    // angle brackets. The verdict quoting them must still be valid JSON, because waitForVerdict
    // skips a body it cannot parse and would wait until its time runs out.
    for (size_t i = 0; i < length; ++i)
        junkVersion[7 + i] = "\xff<\x07\xc3>"[i % 5];
    // These files are accepted for checking and refused by the check. `reason` is a piece of text
    // the verdict must contain. One entry points into `versionSaid`, which therefore has to live
    // as long as the table.
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } refused[] = {
        {"damaged", damaged, "damaged"},
        {"cut short", pilot.substr(0, pilot.size() / 2), "truncated"},
        {"another version", otherVersion, versionSaid.c_str()},
        {"a version of no text", junkVersion, "recorded by"},
        {"not a replay", std::string(2000, 'x'), "not a Korvanta replay"},
    };
    for (const auto& r : refused) {
        const json v = verdictOf(c, r.file);
        EXPECT_EQ(v["state"], "refused") << r.what << ": " << v.dump();
        EXPECT_NE(v["reason"].get<std::string>().find(r.reason), std::string::npos)
            << r.what << ": " << v.dump();
        // A refused battle must not carry a score, not even one the file claims for itself.
        EXPECT_FALSE(v.contains("score")) << r.what;
    }

    // These are turned away in the answer to the POST itself, so they get no verdict to wait for.
    // The name of 25 letters is already too long, and the oversized body is 65537 bytes, one more
    // than 64 KiB.
    const struct {
        const char* what;
        std::string query;
        std::string body;
        int status;
    } answered[] = {
        {"no name", "", pilot, 400},
        {"empty name", "name=%20%20", pilot, 400},
        {"name too long", "name=" + std::string(25, 'a'), pilot, 400},
        {"markup in the name", "name=%3Cb%3E", pilot, 400},
        {"quote in the name", "name=a%22b", pilot, 400},
        {"no file", "name=Ace", "", 400},
        {"oversized", "name=Ace", std::string(64 * 1024 + 1, 'k'), 413},
    };
    for (const auto& a : answered) {
        const httplib::Result r = submit(c, a.body, a.query);
        ASSERT_TRUE(r) << a.what;
        EXPECT_EQ(r->status, a.status) << a.what << ": " << r->body;
        EXPECT_TRUE(parse(r).contains("error")) << a.what;
    }

    // A sender announcing a huge body is answered before sending it, and one
    // sending it in chunks is cut off once it passes the limit.
    RawConnection announced(server->port());
    // Announces a billion bytes but sends four. A server that waited for the whole body could not
    // answer, so a 413 shows that the announced length was enough to decide.
    ASSERT_TRUE(announced.send("POST /api/battles?name=Ace HTTP/1.1\r\nHost: x\r\n"
                               "Content-Length: 1000000000\r\n\r\nKVRP"));
    bool closed = false;
    std::string answer = announced.receiveUntilClosed(10, &closed);
    // rfind with position 0 can only match at the very start, so this tests that the answer begins
    // with the status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_TRUE(closed);
    RawConnection chunked(server->port());
    ASSERT_TRUE(chunked.send("POST /api/battles?name=Ace HTTP/1.1\r\nHost: x\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n"));
    // The chunk size is written in hexadecimal: 8000 is 32768 bytes, the same as 0x8000. Two
    // chunks make exactly 64 KiB, and the third goes over the limit.
    const std::string chunk = "8000\r\n" + std::string(0x8000, 'k') + "\r\n";
    // The sending happens in the condition, so the body is empty. It stops early if the server has
    // already hung up. No closing zero-length chunk is sent, so the answer cannot come from a
    // finished request.
    for (int i = 0; i < 3 && chunked.send(chunk); ++i) {
    }
    answer = chunked.receiveUntilClosed(10, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;

    EXPECT_EQ(scores(c, mission), listedBefore);
    // Goes through both lists of missions 1 to 8. An empty list passes, and any entry found must
    // be the one good battle.
    for (int m = 1; m <= 8; ++m)
        for (const char* list : {"", "&pilot=1"}) {
            const json page = scores(c, "mission=" + std::to_string(m) + list);
            for (const json& b : page["battles"])
                EXPECT_EQ(b["id"], good["id"]) << "only the good battle is listed";
        }
}

TEST_P(BoardApiTest, AFloodFromOneAddressIsHeldBack) {
    // Overrides the fixture's limit of 1000, so that three of the six quick submissions below fit
    // and the other three do not.
    auto server = start({"--submits-per-minute", "3"});
    httplib::Client c = server->client();
    const std::string file = readFile(PILOT_BATTLE);
    int accepted = 0, held = 0;
    for (int i = 0; i < 6; ++i) {
        // The same file each time, which shows that repeats count towards the limit although they
        // add no new battle.
        const httplib::Result r = submit(c, file);
        ASSERT_TRUE(r);
        if (r->status == 202)
            ++accepted;
        else {
            EXPECT_EQ(r->status, 429);
            // The header must hold a whole number of seconds, at least one. A missing header makes
            // stoi throw, which fails the test as well.
            EXPECT_GE(std::stoi(r->get_header_value("Retry-After")), 1);
            ++held;
        }
    }
    EXPECT_EQ(accepted, 3);
    EXPECT_EQ(held, 3);
    // The file it did accept is one battle, checked as usual.
    EXPECT_EQ(waitForVerdict(c, 1)["state"], "verified");
}

TEST_P(BoardApiTest, TheQueueIsBoundedAndWhatItAcceptedOutlivesARestart) {
    std::vector<std::string> files;
    for (int seed = 1; seed <= 3; ++seed) {
        // The seeds have to differ, because identical files would count as one battle and the
        // queue would not fill. The path is reused, so each file is read before the next recording
        // replaces it.
        recordPilotBattle(battle("short.kvr"), 1, seed, 600);
        files.push_back(readFile(battle("short.kvr")));
    }
    std::vector<long long> ids;
    {
        // A server that only takes battles in: they wait in the database.
        auto front = start({"--workers", "0", "--queue-limit", "2"});
        httplib::Client c = front->client();
        for (int i = 0; i < 2; ++i) {
            const httplib::Result r = submit(c, files[static_cast<size_t>(i)]);
            ASSERT_TRUE(r);
            ASSERT_EQ(r->status, 202) << r->body;
            ids.push_back(parse(r)["id"]);
        }
        const httplib::Result full = submit(c, files[2]);
        ASSERT_TRUE(full);
        EXPECT_EQ(full->status, 503);
        EXPECT_FALSE(full->get_header_value("Retry-After").empty());
        // A file it holds already is still answered.
        EXPECT_EQ(submit(c, files[0])->status, 202);
        // Exit status 0 means it shut down in order on SIGTERM with battles still waiting. It has
        // to be gone before the next server opens the same database.
        EXPECT_EQ(front->stop(), 0);
    }
    // A new process on the same database, now with workers. It knows the waiting battles from the
    // database alone.
    auto checker = start();
    httplib::Client c = checker->client();
    for (long long id : ids)
        EXPECT_EQ(waitForVerdict(c, id)["state"], "verified") << id;
}

TEST_P(BoardApiTest, RankingIsBestFirstTiesToTheEarlierAndPagesByCursor) {
    auto server = start({"--workers", "2"});
    httplib::Client c = server->client();
    std::vector<long long> ids;
    for (int seed = 1; seed <= 5; ++seed) {
        recordPilotBattle(battle("short.kvr"), 2, seed, 900);
        const json v = verdictOf(c, readFile(battle("short.kvr")));
        ASSERT_EQ(v["state"], "verified") << v.dump();
        ids.push_back(v["id"]);
    }
    // The limit is far above five, so this one page is the complete ranking that the pages below
    // are compared with.
    const json all = scores(c, "mission=2&pilot=1&limit=100");
    ASSERT_EQ(all["battles"].size(), 5u);
    for (size_t i = 1; i < 5; ++i) {
        const json& a = all["battles"][i - 1];
        const json& b = all["battles"][i];
        // Scores fall from one entry to the next, and equal scores are ordered by rising id. As
        // ids differ, just one order is right, which paging by cursor needs.
        EXPECT_TRUE(a["score"] > b["score"] || (a["score"] == b["score"] && a["id"] < b["id"]))
            << all.dump();
    }
    json paged = json::array();
    std::string cursor;
    // Five battles at two a page take three requests, with 2, 2 and 1 entries. The bound of five
    // keeps the test finite even if the cursor never came to an end.
    for (int page = 0; page < 5; ++page) {
        const json p = scores(c, "mission=2&pilot=1&limit=2" +
                                     (cursor.empty() ? std::string() : "&after=" + cursor));
        for (const json& b : p["battles"])
            paged.push_back(b);
        // A null `next` marks the last page. Otherwise it is a string that is handed back
        // unchanged as `after`.
        if (p["next"].is_null())
            break;
        cursor = p["next"];
    }
    // Compares whole records in order, so an entry skipped, repeated or moved at a page border is
    // found.
    EXPECT_EQ(paged, all["battles"]);
    EXPECT_EQ(c.Get("/api/scores?mission=9")->status, 400);
    EXPECT_EQ(c.Get("/api/scores?mission=1&after=nonsense")->status, 400);
    EXPECT_EQ(c.Get("/api/battles/99999")->status, 404);
}

TEST_P(BoardApiTest, IdleConnectionsGiveTheirThreadsToARequest) {
    // Two threads, six connections that never send: each idle one gives its
    // thread up to the next in line, long before its own time runs out (5 s).
    auto server = start({"--threads", "2"});
    // Held by pointer because the destructor closes the socket, and a copied object would close it
    // a second time. The vector keeps all six open until the test ends.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 6; ++i)
        idle.push_back(std::make_unique<RawConnection>(server->port()));
    RawConnection asking(server->port());
    ASSERT_TRUE(asking.send("GET /api/scores?mission=1 HTTP/1.1\r\nHost: x\r\n"
                            "Connection: close\r\n\r\n"));
    bool closed = false;
    // Waiting 4 s is less than the 5 s an idle connection may last, so an answer in time cannot
    // come from the idle ones simply expiring.
    const std::string answer = asking.receiveUntilClosed(4, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

TEST_P(BoardApiTest, ASlowSenderIsCutOffWhileOthersAreServed) {
    auto server = start({"--request-seconds", "1"});
    RawConnection slow(server->port());
    // Promises 5000 bytes and sends four, so the request stays unfinished until the server's limit
    // of one second ends it.
    ASSERT_TRUE(slow.send("POST /api/battles?name=Ace HTTP/1.1\r\nHost: x\r\nContent-Length: 5000"
                          "\r\n\r\nKVRP"));
    httplib::Client c = server->client();
    EXPECT_EQ(c.Get("/api/scores?mission=1")->status, 200);
    bool closed = false;
    // What the server says before closing does not matter here, only that it closes well within
    // the ten seconds.
    slow.receiveUntilClosed(10, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(server->stop(), 0);
}

TEST_P(BoardApiTest, TheDesktopSendsKeptBattlesAndPlaysThemFromTheBoard) {
    auto server = start();
    std::string damaged = readFile(PILOT_BATTLE);
    damaged.back() = static_cast<char>(damaged.back() ^ 0x55);
    writeFile(battle("damaged.kvr"), damaged);
    std::string said;
    // Runs the real game program on one good and one damaged file, so a refusal must not hide the
    // result of the other.
    const int code =
        run({KORVANTA_PROGRAM, "--submit", PLAYER_BATTLE.string(), battle("damaged.kvr").string(),
             "--board", server->url(), "--name", "Desk Ace"},
            &said);
    EXPECT_EQ(code, 1) << said; // one of the two was refused
    const std::optional<long long> played = reportedScore(PLAYER_BATTLE);
    ASSERT_TRUE(played);
    EXPECT_NE(said.find(PLAYER_BATTLE.string() + ": verified, score " + std::to_string(*played)),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("damaged.kvr: refused: the replay is damaged"), std::string::npos) << said;

    // The battle's address on the board, or its watch link, plays as a file does.
    httplib::Client c = server->client();
    const json listed = scores(c, "mission=3");
    ASSERT_EQ(listed["battles"].size(), 1u) << listed.dump();
    const std::string id = std::to_string(listed["battles"][0]["id"].get<long long>());
    // Both forms must lead to the same replay: its plain address, and the page link that carries
    // the path encoded in `watch`.
    for (const std::string& address :
         {server->url() + "/api/battles/" + id + "/replay",
          server->url() + "/play/?watch=%2Fapi%2Fbattles%2F" + id + "%2Freplay"}) {
        std::string out;
        EXPECT_EQ(run({KORVANTA_PROGRAM, "--headless", "--replay", address, "--screenshot",
                       battle("shot.png").string()},
                      &out),
                  0)
            << out;
        EXPECT_NE(out.find("replay: verified"), std::string::npos) << out;
    }
    std::string out;
    // No battle has this id. The game must end with status 2 and pass on the reason, not treat the
    // error answer as a replay.
    EXPECT_EQ(
        run({KORVANTA_PROGRAM, "--headless", "--replay", server->url() + "/api/battles/999/replay"},
            &out),
        2);
    EXPECT_NE(out.find("no such battle"), std::string::npos) << out;
}

/// Several servers on one database server.
class SharedDatabaseTest : public BoardApiTest {};

TEST_P(SharedDatabaseTest, TwoServersShareTheQueueAndCheckEachBattleOnce) {
    std::vector<std::string> files;
    for (int seed = 1; seed <= 10; ++seed) {
        // Spreads the battles over the missions: seed 7 gives mission 8 and seed 8 gives mission
        // 1. Ten seeds reach all eight, with 2 and 3 used twice.
        recordPilotBattle(battle("short.kvr"), 1 + seed % 8, seed, 300);
        files.push_back(readFile(battle("short.kvr")));
    }
    std::vector<long long> ids;
    {
        // Fills the queue without checking anything. The server is stopped at the end of this
        // block, so all ten battles are waiting when the two checkers start.
        auto front = start({"--workers", "0"});
        httplib::Client c = front->client();
        for (const std::string& f : files)
            ids.push_back(parse(submit(c, f))["id"]);
    }
    // Both take from the same queue at once.
    auto a = start({"--workers", "2"});
    auto b = start({"--workers", "2"});
    httplib::Client ca = a->client(), cb = b->client();
    // The same file sent to the other server is the battle the first one holds.
    EXPECT_EQ(parse(submit(cb, files[0]))["id"], ids[0]);
    for (long long id : ids) {
        // Odd ids are asked of one server and even ids of the other. Neither test nor server knows
        // who checked a battle, so the verdict must be readable from both.
        const json v = waitForVerdict(id % 2 ? ca : cb, id);
        EXPECT_EQ(v["state"], "verified") << v.dump();
        // This is the point of the test: two servers taking the same waiting battle would show up
        // as a count above one.
        EXPECT_EQ(v["checks"], 1) << "battle " << id << " was checked more than once";
    }
    for (int m = 1; m <= 8; ++m) {
        const std::string q = "mission=" + std::to_string(m) + "&pilot=1";
        EXPECT_EQ(scores(ca, q), scores(cb, q));
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, BoardApiTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Postgres, BoardApiTest, ::testing::Values(true));
// Only PostgreSQL here: the derived fixture exists so that the test with two servers gets no
// SQLite run.
INSTANTIATE_TEST_SUITE_P(Postgres, SharedDatabaseTest, ::testing::Values(true));

} // namespace
