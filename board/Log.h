#pragma once
// The server's log: one line per event on standard error, whole lines even
// when several threads write at once.

#include <string>

namespace board {

void logLine(const std::string& line);

} // namespace board
