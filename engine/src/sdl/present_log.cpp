/*
 * Holds the file open from construction to destruction; while there is none, record() returns
 * before it even reads the clock.
 */
#include "sdl/present_log.h"

#include "engine/log.h"

#include <chrono>
#include <cstdlib>

namespace eng::sdl {

PresentLog::PresentLog() {
    const char* path = std::getenv("KORVANTA_PRESENT_LOG");
    // An empty value counts as unset.
    if (!path || !*path)
        return;
    // Mode "w" empties a file left by an earlier run, so a log covers one PresentLog only.
    m_file = std::fopen(path, "w");
    if (!m_file)
        log("renderer: the present log %s cannot be written", path);
}

PresentLog::~PresentLog() {
    if (m_file)
        std::fclose(m_file);
}

void PresentLog::record(int textureSwitches, int drawCalls, size_t quads, int copiesMade) {
    if (!m_file)
        return;
    // The steady clock is CLOCK_MONOTONIC, which a measuring script can read too.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    std::fprintf(m_file, "%lld %d %d %zu %d\n", ns, textureSwitches, drawCalls, quads, copiesMade);
}

} // namespace eng::sdl
