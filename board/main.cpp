// korvanta-board: the scoreboard server. Battles come in as replay files, wait
// in the database's queue, are played again by the game in limited processes,
// and are listed with the score that check computed.

#include "board/BoardApi.h"
#include "board/BoardOptions.h"
#include "board/ChildProcess.h"
#include "board/HttpServer.h"
#include "board/ListingCache.h"
#include "board/Log.h"
#include "board/Store.h"
#include "board/VerifyPool.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

std::string programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

} // namespace

int main(int argc, char** argv) {
    using namespace board;
    const BoardOptionsResult parsed =
        parseBoardOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok) {
        std::fprintf(stderr, "korvanta-board: %s\n%s", parsed.error.c_str(), boardUsage().c_str());
        return 2;
    }
    BoardOptions o = parsed.options;
    if (o.help) {
        std::fputs(boardUsage().c_str(), stdout);
        return 0;
    }
    // Stop requests go to one thread, which stops the server; no other
    // thread is ever interrupted. A client gone mid-answer is no signal.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    VerifierSettings verifier;
    verifier.program = o.verifier.empty() ? programFolder() + "/korvanta" : o.verifier;
    if (access(verifier.program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "korvanta-board: cannot run the game that checks battles: %s\n",
                     verifier.program.c_str());
        return 2;
    }
    verifier.extraArgs = o.verifierArgs;
    verifier.workers = o.workers < 0 ? coreCount() : o.workers;
    verifier.limits.wallMs = o.checkSeconds * 1000;
    verifier.limits.cpuSeconds = o.checkSeconds;
    verifier.limits.memoryBytes = static_cast<uint64_t>(o.checkMemoryMb) << 20;
#ifdef KORVANTA_BOARD_SANITIZED
    // The sanitizers reserve terabytes of address space: a limit on it would
    // stop every check of this build before it starts.
    verifier.limits.memoryBytes = 0;
#endif
    bool ownScratch = false;
    if (o.scratch.empty()) {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/korvanta-board-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "korvanta-board: cannot make a scratch folder in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            return 1;
        }
        o.scratch = pattern;
        ownScratch = true;
    }
    verifier.scratchRoot = o.scratch;

    const std::string db = o.db.empty() ? defaultDatabase() : o.db;
    std::unique_ptr<Store> store;
    try {
        store = openStore(db, 16);
        // The embedded database belongs to this process alone: a check cut
        // short by the last stop is taken up again at once.
        if (db.rfind("sqlite:", 0) == 0)
            store->requeueUnfinished();
    } catch (const StoreError& e) {
        std::fprintf(stderr, "korvanta-board: %s\n", e.what());
        return 1;
    }

    ListingCache listings;
    verifier.onListed = [&listings] {
        listings.invalidate();
    };
    VerifyPool pool(*store, verifier);
    BoardSettings settings;
    settings.submitsPerMinute = o.submitsPerMinute;
    settings.queueLimit = o.queueLimit;
    settings.siteDir = o.site;
    HttpLimits limits;
    limits.threads = o.threads;
    limits.requestMs = o.requestSeconds * 1000;
    HttpServer server(limits);
    server.set_keep_alive_max_count(static_cast<size_t>(limits.keepAliveRequests));
    server.set_keep_alive_timeout(limits.idleMs / 1000);
    BoardApi api(*store, pool, listings, settings);
    if (!api.install(server)) {
        std::fprintf(stderr, "korvanta-board: cannot serve the site folder %s\n", o.site.c_str());
        return 1;
    }
    const int port = server.bindTo(o.host, o.port);
    if (port < 0) {
        std::fprintf(stderr, "korvanta-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    pool.start();
    logLine("database " + (db.rfind("sqlite:", 0) == 0 ? db : std::string("postgresql")) + ", " +
            std::to_string(pool.workers()) + " checkers; " + fenceDescription());
    std::printf("korvanta-board: listening on http://%s:%d/\n", o.host.c_str(), port);
    std::fflush(stdout);

    std::thread([&server, stops] {
        int signal = 0;
        sigwait(&stops, &signal);
        logLine("stopping");
        server.stop();
    }).detach();
    server.listen_after_bind();
    pool.stop();
    if (ownScratch) {
        std::error_code ignored;
        std::filesystem::remove_all(o.scratch, ignored);
    }
    return 0;
}
