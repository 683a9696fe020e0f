#include "board/Log.h"

#include <cstdio>

namespace board {

void logLine(const std::string& line) {
    // Outside text (a path, a reason) may hold line breaks or terminal
    // controls: each stays one line of plain text.
    std::string text = line;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    // One write per line; stdio locks the stream for it.
    std::fprintf(stderr, "korvanta-board: %s\n", text.c_str());
}

} // namespace board
