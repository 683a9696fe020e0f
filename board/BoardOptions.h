#pragma once
// The command line of korvanta-board.

#include <string>
#include <vector>

namespace board {

struct BoardOptions {
    std::string host = "127.0.0.1";
    int port = 8080;                       ///< 0: a free one, printed at start
    std::string db;                        ///< empty: the file in the data folder
    std::string site;                      ///< the browser build for /play/
    std::string verifier;                  ///< empty: the game beside this program
    std::vector<std::string> verifierArgs; ///< --verifier-arg, passed on to each check
    int workers = -1;                      ///< -1: one per core
    int submitsPerMinute = 10;
    long long queueLimit = 1000;
    int threads = 256;
    int requestSeconds = 10; ///< a request must arrive whole within this
    int checkSeconds = 30;
    int checkMemoryMb = 512; ///< 0: no limit
    std::string scratch;     ///< empty: a fresh temporary folder
    bool help = false;
};

struct BoardOptionsResult {
    bool ok = true;
    std::string error; ///< one line naming the bad argument
    BoardOptions options;
};

BoardOptionsResult parseBoardOptions(const std::vector<std::string>& args);
std::string boardUsage();

/// The default database: $XDG_DATA_HOME (or ~/.local/share)/korvanta/board.sqlite.
std::string defaultDatabase();

} // namespace board
