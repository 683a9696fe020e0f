#pragma once
// The game's side of the scoreboard on the desktop: `korvanta --submit
// FILE... --board URL --name NAME` sends kept battles to a board and prints
// each one's verdict, and `--replay URL` plays a battle fetched from one.
// The network client (libcurl) lives in a module beside the program, loaded
// only for these, so no other run loads it.

#include <string>
#include <vector>

/// What the board client module offers.
struct BOARD_MODULE {
    /// Runs the --submit command line; prints to standard output and error
    /// and returns the program's exit code.
    int (*submit)(const std::vector<std::string>& args);
    /// Downloads the battle at `url` (a replay's address or a board's watch
    /// link) into a new temporary file named in `path`; false with one line in `error`.
    bool (*download)(const std::string& url, std::string& path, std::string& error);
};

extern "C" {
const BOARD_MODULE* korvantaBoardModule();
}

/// True when the command line is the board client's (it holds --submit).
bool isBoardSubmit(const std::vector<std::string>& args);
/// True when a --replay value is a web address rather than a file.
bool isBoardAddress(const std::string& replay);
/// The text --help adds for the board client.
const char* boardUsageText();

/// Runs the --submit command line through the module.
int runBoardSubmit(const std::vector<std::string>& args);

/// A battle fetched from a board for --replay, removed when this ends.
class CFetchedReplay {
public:
    CFetchedReplay() = default;
    ~CFetchedReplay();
    CFetchedReplay(const CFetchedReplay&) = delete;
    CFetchedReplay& operator=(const CFetchedReplay&) = delete;

    /// Fetches `url`; false after one line on standard error.
    bool fetch(const std::string& url);
    const std::string& path() const { return m_strPath; }

private:
    std::string m_strPath;
};
