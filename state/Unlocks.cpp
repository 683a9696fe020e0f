// Progress recorded when a mission is chosen or left after a clear: the
// highest mission reached, per fighter and overall, and the next fighter.

#include "state/GlobalData.h"

#include "engine/settings.h"

#include <cstdio>

void CGlobalData::setCurLevelID(unsigned index) {
    if (index < m_vLevelData.size())
        m_curLevelData = m_vLevelData[index];
}

void CGlobalData::setLevelID(unsigned index) {
    setCurLevelID(index);
    if (index > static_cast<unsigned>(LAST_UNLOCK_LEVEL))
        return; // the eighth mission is always open and unlocks nothing
    const int level = static_cast<int>(index);

    if (m_nLevelUnlock < level) {
        m_nLevelUnlock = level;
        writeSetting("LevelUnlock");
        store().flush();
    }

    int& fighterUnlock = m_vPlaneLevelUnlock[m_nSelectKind];
    if (fighterUnlock < level) {
        fighterUnlock = level;
        char key[32];
        std::snprintf(key, sizeof key, "Plane%02dLevelUnlock", m_nSelectKind);
        writeSetting(key);
        // The newest fighter reaching mission index 4 unlocks the next one;
        // the last fighter has no next one to unlock.
        if (level > 3 && m_nSelectKind == m_nPlaneUnlock &&
            m_nPlaneUnlock < PLAYER_KIND_COUNT - 1) {
            ++m_nPlaneUnlock;
            writeSetting("PlaneUnlock");
        }
        store().flush();
    }
}
