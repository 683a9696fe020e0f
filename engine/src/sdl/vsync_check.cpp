#include "sdl/vsync_check.h"

#include <algorithm>

namespace eng::sdl {

void VsyncCheck::addFrame(double busySeconds) {
    if (decided())
        return;
    if (m_busy.empty())
        m_busy.reserve(static_cast<size_t>(m_frames));
    m_busy.push_back(busySeconds);
}

bool VsyncCheck::waits() const {
    if (!decided() || !(m_period > 0))
        return true;
    std::vector<double> sorted = m_busy;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    // A present that waits fills the frame up to the next refresh; one that
    // does not returns as soon as the frame is handed over. Half a period
    // tells them apart (frames that take longer than that to draw cannot be
    // judged, and do not need pacing to stay even).
    return sorted[sorted.size() / 2] >= 0.5 * m_period;
}

} // namespace eng::sdl
