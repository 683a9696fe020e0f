/*
 * Formats printf-style lines and passes each to the installed sink, or to stderr while there is
 * none, with logOnce() skipping a text it has already passed on since the last forgetLoggedOnce().
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

namespace eng {

namespace {

std::function<void(const std::string&)>& logSink() {
    static auto* sink = new std::function<void(const std::string&)>();
    return *sink;
}

std::unordered_set<std::string>& loggedOnce() {
    static auto* lines = new std::unordered_set<std::string>();
    return *lines;
}

std::string formatLine(const char* format, va_list args) {
    char buffer[512];
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string line;
    if (length < 0) {
        line = format;
    } else if (static_cast<size_t>(length) < sizeof buffer) {
        // The length leaves out the terminator: 511 characters fit the buffer, 512 take the second
        // pass.
        line.assign(buffer, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, again);
    }
    va_end(again);
    return line;
}

void emit(const std::string& line) {
    auto& sink = logSink();
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

void log(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(line);
}

std::string logExcerpt(const std::string& text, size_t length) {
    std::string out;
    // The limit counts bytes of the input, not of the output: an "a" and a newline cut from a
    // longer text give a\x0A and then the dots.
    for (size_t i = 0; i < text.size() && i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= ' ' && c <= '~') {
            out += static_cast<char>(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    if (text.size() > length)
        out += "...";
    return out;
}

void logOnce(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    // Keyed on the finished text, so one format with two different values gives two lines.
    if (loggedOnce().insert(line).second)
        emit(line);
}

void forgetLoggedOnce() {
    loggedOnce().clear();
}

void setLogSink(std::function<void(const std::string&)> sink) {
    // An empty function brings stderr back.
    logSink() = std::move(sink);
}

} // namespace eng
