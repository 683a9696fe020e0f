#pragma once
// The debug log: one line per call, on standard error unless a sink is set.

#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Routes log lines elsewhere (tests capture them); an empty sink restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace eng
