/*
 * Recognises the scoreboard's command line and web addresses, and passes the network work to a
 * module loaded on first use. A fetched battle lives in a temporary file whose path the
 * CFetchedReplay object owns and deletes.
 */
#include "app/desktop/BoardClient.h"

#include "app/desktop/DesktopModules.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

const BOARD_MODULE* loadBoardModule() {
    // The static keeps the first result, null included, so a missing module is not looked for
    // again.
    static const auto* table = static_cast<const BOARD_MODULE*>(
        loadDesktopModule(KORVANTA_BOARD_MODULE, "korvantaBoardModule"));
    return table;
}

} // namespace

bool isBoardSubmit(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--submit") != args.end();
}

bool isBoardAddress(const std::string& replay) {
    return replay.rfind("http://", 0) == 0 || replay.rfind("https://", 0) == 0;
}

const char* boardUsageText() {
    return "       korvanta --submit FILE... --board URL --name NAME\n"
           "  --submit FILE...   send kept battles to the scoreboard at URL under NAME\n"
           "                     and print the verdict of each (exit 1 if any is refused)\n"
           "  --replay URL       also takes a battle's address on a board (or its watch link)\n";
}

int runBoardSubmit(const std::vector<std::string>& args) {
    const BOARD_MODULE* board = loadBoardModule();
    if (!board) {
        std::fprintf(stderr, "korvanta: the scoreboard client module is missing\n");
        return 2;
    }
    return board->submit(args);
}

CFetchedReplay::~CFetchedReplay() {
    if (!m_strPath.empty()) {
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove(m_strPath, ignored);
    }
}

bool CFetchedReplay::fetch(const std::string& url) {
    const BOARD_MODULE* board = loadBoardModule();
    std::string error = "the scoreboard client module is missing";
    // The module writes straight into m_strPath, so a file it names even on failure is still
    // removed by the destructor.
    if (board && board->download(url, m_strPath, error))
        return true;
    std::fprintf(stderr, "korvanta: %s\n", error.c_str());
    return false;
}
