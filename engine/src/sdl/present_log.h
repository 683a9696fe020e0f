#pragma once
// An optional record of every presented frame, for measuring the window from
// outside: set KORVANTA_PRESENT_LOG to a file name and each present appends
// one line "<steady clock ns> <texture switches> <draw calls> <quads>
// <scaled copies made>".
// Without the variable nothing is recorded and nothing is opened.

#include <cstdint>
#include <cstdio>
#include <string>

namespace eng::sdl {

class PresentLog {
public:
    /// Opens the file the environment names, if any (one log line when it cannot).
    PresentLog();
    ~PresentLog();
    PresentLog(const PresentLog&) = delete;
    PresentLog& operator=(const PresentLog&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    /// One presented frame, stamped now.
    void record(int textureSwitches, int drawCalls, size_t quads, int copiesMade);

private:
    std::FILE* m_file = nullptr;
};

} // namespace eng::sdl
