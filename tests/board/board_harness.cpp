/*
 * Starts the programs under test as child processes and turns what they print into values a test
 * can compare. One helper runs a command to its end and collects its output; the game and the
 * PostgreSQL tools go through it. The board server instead stays in the background: its
 * constructor waits for the line naming the port, and its destructor stops it. The cluster lives
 * in a temporary folder that must outlast its server. Failures to start are kept as state, a port
 * of 0 or a problem text, for the tests to ask about.
 */
#include "board_harness.h"

#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace board_test {

namespace {

// The pointers lead into the strings of `args`, so that vector must stay alive and unchanged until
// the spawn is done. The null at the end marks the end of the list for the new process.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

const char* POSTGRES_BIN = "/usr/lib/postgresql/15/bin";

} // namespace

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the name it chose over the six X in `pattern`, which is why the path is taken
    // from it afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code is used so that a failed removal does not throw out of a
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

int run(const std::vector<std::string>& args, std::string* out) {
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        // Close-on-exec keeps both pipe ends out of the child, apart from the copies made on 1 and
        // 2 below.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    }
    std::vector<char*> argv = argvOf(args);
    pid_t pid = -1;
    // The variant that searches PATH, needed for `runuser`, which is given without a folder.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        // The parent's own write end has to go first, or the read below would never see the end of
        // the output. Reading comes before waitpid because a child with a full pipe blocks and
        // would not exit.
        close(fds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            out->append(buffer, static_cast<size_t>(n));
        close(fds[0]);
    }
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, so SIGKILL (9) gives 137. A program
    // that could not be started gives -1 above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // for a program started next.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

BoardProcess::BoardProcess(const std::vector<std::string>& args, const fs::path& logFile) {
    // Port 0 lets the system choose a free port, so several servers can run side by side.
    std::vector<std::string> all = {KORVANTA_BOARD_PROGRAM, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    std::vector<char*> argv = argvOf(all);
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without this, a server that dies at once would not end the pipe, and the loop below would
    // wait its full 60 s.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(fds[0]);
        return;
    }
    // Its first line on standard output names the port.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The line may arrive in pieces, so reading goes on until the newline, the end of the pipe or
    // the deadline.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char c[256];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0)
            break;
        line.append(c, static_cast<size_t>(n));
    }
    close(fds[0]);
    const size_t colon = line.rfind(':');
    if (line.find("listening on http://127.0.0.1:") != std::string::npos &&
        colon != std::string::npos)
        m_port = std::atoi(line.c_str() + colon + 1);
}

BoardProcess::~BoardProcess() {
    stop();
}

httplib::Client BoardProcess::client() const {
    httplib::Client c("127.0.0.1", m_port);
    c.set_read_timeout(30, 0);
    return c;
}

int BoardProcess::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop. The guard
    // matters because kill with -1 would signal every process this user may signal.
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        // A server that ignores SIGTERM for 60 s is killed, and the caller sees 137 instead of a
        // hanging test.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
    m_port = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

PostgresCluster::PostgresCluster() {
    if (!fs::exists(fs::path(POSTGRES_BIN) / "initdb")) {
        m_problem = std::string("no PostgreSQL 15 in ") + POSTGRES_BIN;
        return;
    }
    m_folder = std::make_unique<TempFolder>("board-pg");
    // PostgreSQL refuses to run as root: the cluster belongs to its own user then.
    if (geteuid() == 0) {
        const passwd* pg = getpwnam("postgres");
        if (!pg) {
            m_problem = "running as root, and there is no postgres user to run PostgreSQL";
            return;
        }
        // The folder was made for its creator alone, so initdb running as postgres could not write
        // into it otherwise.
        if (chown(m_folder->path().c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            m_problem = "cannot give the cluster's folder to the postgres user";
            return;
        }
    }
    const std::string dir = m_folder->path().string();
    std::string quiet;
    if (run(asServerUser({std::string(POSTGRES_BIN) + "/initdb", "-D", dir + "/data", "-A", "trust",
                          "-U", "board", "-E", "UTF8", "--no-sync"}),
            &quiet) != 0) {
        m_problem = "initdb failed: " + quiet;
        return;
    }
    // Without TCP, port 5432 just names the socket file in this folder and cannot clash with
    // another server. The -l log matters too: a background server that kept the pipe of run() open
    // would leave it reading forever.
    if (run(asServerUser({std::string(POSTGRES_BIN) + "/pg_ctl", "-D", dir + "/data", "-l",
                          dir + "/log", "-w", "-o",
                          "-k " + dir +
                              " -p 5432 -c listen_addresses= -c fsync=off "
                              "-c max_connections=300",
                          "start"}),
            &quiet) != 0) {
        m_problem = "pg_ctl start failed: " + readFile(dir + "/log");
        return;
    }
    m_running = true;
}

PostgresCluster::~PostgresCluster() {
    // This body runs before the members are destroyed, so the server is down before its folder is
    // removed. The immediate mode skips an orderly shutdown, as the data is thrown away.
    if (m_running) {
        std::string quiet;
        run(asServerUser({std::string(POSTGRES_BIN) + "/pg_ctl", "-D",
                          (m_folder->path() / "data").string(), "-m", "immediate", "-w", "stop"}),
            &quiet);
    }
}

std::vector<std::string> PostgresCluster::asServerUser(std::vector<std::string> argv) const {
    // The `--` ends runuser's own options, so that -D and the rest reach the PostgreSQL tool.
    if (geteuid() == 0)
        argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    return argv;
}

std::string PostgresCluster::createDatabase(const std::string& name) {
    const std::string base =
        "postgresql:///%s?host=" + m_folder->path().string() + "&port=5432&user=board";
    auto address = [&base](const std::string& db) {
        std::string url = base;
        url.replace(url.find("%s"), 2, db);
        return url;
    };
    PGconn* c = PQconnectdb(address("postgres").c_str());
    // The name is the test's own word, never outside input.
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    // Covers a failed connection as well, since libpq reports a missing result as a fatal error.
    // The message is copied before PQfinish frees the connection that owns it.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok)
        throw std::runtime_error("CREATE DATABASE " + name + ": " + error);
    return address(name);
}

std::optional<long long> reportedScore(const fs::path& replay) {
    TempFolder shot("board-shot");
    std::string out;
    run({KORVANTA_PROGRAM, "--headless", "--replay", replay.string(), "--screenshot",
         (shot.path() / "shot.png").string()},
        &out);
    // The leading newline accepts the word only at the start of a line. The pattern is 8
    // characters long, so the number starts at `at + 8`.
    const size_t at = out.find("\nscore: ");
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoll(out.c_str() + at + 8);
}

void recordPilotBattle(const fs::path& path, int mission, int seed, int frames) {
    TempFolder shot("board-shot");
    std::string quiet;
    run({KORVANTA_PROGRAM, "--headless", "--autoplay", "--mission", std::to_string(mission),
         "--seed", std::to_string(seed), "--frames", std::to_string(frames), "--record",
         path.string(), "--screenshot", (shot.path() / "shot.png").string()},
        &quiet);
}

nlohmann::json waitForVerdict(httplib::Client& client, long long id, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        httplib::Result r = client.Get("/api/battles/" + std::to_string(id));
        // A failed request or a battle still queued or being checked just leads to another try 50
        // ms later.
        if (r && r->status == 200) {
            nlohmann::json j = nlohmann::json::parse(r->body, nullptr, false);
            if (j.is_object() && (j["state"] == "verified" || j["state"] == "refused"))
                return j;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

} // namespace board_test
