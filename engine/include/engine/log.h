#pragma once
// The debug log: one line per call, on standard error unless a sink is set.

#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Logs the line unless the very same line was logged this way since the
/// engine was last reset. For a resource that is missing or unusable and is
/// asked for again and again (a picture per shot, a font per label, a sound
/// per explosion): the log names it once instead of thousands of times.
void logOnce(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Forgets the lines logOnce has logged (the engine's reset does this).
void forgetLoggedOnce();
/// `text` fit for one log line: printable ASCII as it is, every other byte as
/// \xHH, cut short after `length` bytes. For text from outside (an address, a
/// file's field), which must add no line and no terminal control to a message.
std::string logExcerpt(const std::string& text, size_t length);
/// Routes log lines elsewhere (tests capture them); an empty sink restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace eng
