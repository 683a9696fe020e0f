#pragma once
// The board as its tests meet it: the real server started as a process on a
// free port, a throwaway PostgreSQL cluster, and the game to record battles.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace board_test {

namespace fs = std::filesystem;

/// A fresh folder, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "board-test");
    ~TempFolder();
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// Runs `argv` (no shell) and returns its exit status; its output (standard
/// and error) goes to `out` when given.
int run(const std::vector<std::string>& argv, std::string* out = nullptr);

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& bytes);

/// A korvanta-board process listening on a free port of 127.0.0.1.
class BoardProcess {
public:
    /// `args` beyond --listen; waits until it listens. `logFile` collects its log.
    BoardProcess(const std::vector<std::string>& args, const fs::path& logFile);
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;

    bool listening() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    httplib::Client client() const;
    /// Stops it as an operator would (SIGTERM) and waits for its exit status.
    int stop();

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

/// A PostgreSQL cluster of its own in a temporary folder, reached through a
/// Unix socket there; run as the `postgres` user when the tests run as root.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    /// Empty when it runs; otherwise why not (no PostgreSQL on this machine).
    const std::string& problem() const { return m_problem; }
    /// A new empty database and its address for --db.
    std::string createDatabase(const std::string& name);

private:
    std::vector<std::string> asServerUser(std::vector<std::string> argv) const;

    std::unique_ptr<TempFolder> m_folder;
    std::string m_problem;
    bool m_running = false;
};

/// What the game's own headless report says a replay scores.
std::optional<long long> reportedScore(const fs::path& replay);

/// A battle flown by the autoplay pilot for `frames` frames, recorded to `path`.
void recordPilotBattle(const fs::path& path, int mission, int seed, int frames);

/// Polls GET /api/battles/ID until it is verified or refused and returns its
/// record then (null when it never was).
nlohmann::json waitForVerdict(httplib::Client& client, long long id, int seconds = 120);

} // namespace board_test
