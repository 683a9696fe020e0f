#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {

std::function<void(const std::string&)>& logSink() {
    static auto* sink = new std::function<void(const std::string&)>();
    return *sink;
}

} // namespace

void log(const char* format, ...) {
    if (!format)
        return;
    char buffer[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (length < 0) {
        line = format;
    } else if (static_cast<size_t>(length) < sizeof buffer) {
        line.assign(buffer, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, again);
    }
    va_end(again);

    auto& sink = logSink();
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(std::function<void(const std::string&)> sink) {
    logSink() = std::move(sink);
}

} // namespace eng
