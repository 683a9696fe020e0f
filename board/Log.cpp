#include "board/Log.h"

#include <cstdio>

namespace board {

void logLine(const std::string& line) {
    // One write per line; stdio locks the stream for it.
    std::fprintf(stderr, "korvanta-board: %s\n", line.c_str());
}

} // namespace board
