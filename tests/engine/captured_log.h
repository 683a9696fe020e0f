#pragma once
// Collects the engine's log lines for the life of a test scope.

#include "engine/log.h"

#include <string>
#include <vector>

namespace test {

class CapturedLog {
public:
    CapturedLog() {
        eng::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~CapturedLog() { eng::setLogSink({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    /// Lines that contain `text`.
    size_t count(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : m_lines)
            n += line.find(text) != std::string::npos;
        return n;
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace test
