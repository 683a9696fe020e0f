// The fixed attributes of every fighter, aircraft, ground-unit and boss
// kind, and the fighter's record adjusted by the upgrade points and the
// difficulty.

#include "state/GlobalData.h"

#include <algorithm>

void CGlobalData::buildCatalogues() {
    // The six fighters differ only in their pictures and weapon patterns.
    for (int kind = 0; kind < PLAYER_KIND_COUNT; ++kind)
        m_vPlayerData.push_back({kind, 750, 0, 5, 0, 100, kind + 1});

    // kind, picture, score, speed, hit points, damage
    m_vEnemyData = {
        {ENEMY_PLANE_01, 1, 50, 500.0f, 10, 13},
        {ENEMY_PLANE_02, 2, 50, 500.0f, 10, 13},
        {ENEMY_PLANE_03, 3, 50, 500.0f, 10, 13},
        {ENEMY_PLANE_04, 4, 50, 500.0f, 10, 13},
        {ENEMY_HELI_GUNSHIP, 7, 100, 200.0f, 450, 13},
        {ENEMY_HELI_ROCKET, 8, 100, 200.0f, 200, 13},
        {ENEMY_MINE_LAYER, 5, 100, 50.0f, 150, 13},
        {ENEMY_HEAVY_PLANE, 6, 130, 150.0f, 400, 27},
        {ENEMY_MINE, 9, 50, 60.0f, 66, 20},
    };

    // Ground units differ in drawing and behaviour only; they roll down the screen.
    for (int kind = ARMY_UNIT_01; kind <= ARMY_UNIT_08; ++kind)
        m_vArmyData.push_back({kind, kind + 1, 100, 110.0f, {0, -1}, 200, 13});

    buildBossCatalogue();
}

PLAYER_DATA CGlobalData::getDataByKind(PLAYER_KINDS kind) const {
    PLAYER_DATA data;
    auto it = std::find_if(m_vPlayerData.begin(), m_vPlayerData.end(),
                           [kind](const PLAYER_DATA& d) { return d.nKind == kind; });
    if (it != m_vPlayerData.end())
        data = *it;

    // All in single precision, as the figures were tuned: 22.5 speed per
    // point, and difficulty 1 halves the hit points.
    data.nArmor += m_nPlayerArmor;
    data.nSpeed = static_cast<int>(static_cast<float>(data.nSpeed) +
                                   static_cast<float>(m_nPlayerSpeed) * 450.0f * 0.05f);
    data.nAttack += m_nPlayerAttack;
    data.nBonus = m_nPlayerBouns;
    const float hp = static_cast<float>(data.nHP);
    data.nHP = static_cast<int>(hp - hp * 0.5f * m_fDifficulty);
    return data;
}

ENEMY_DATA CGlobalData::getDataByKind(ENEMY_KINDS kind) const {
    auto it = std::find_if(m_vEnemyData.begin(), m_vEnemyData.end(),
                           [kind](const ENEMY_DATA& d) { return d.nKind == kind; });
    return it != m_vEnemyData.end() ? *it : ENEMY_DATA{};
}

BOSS_DATA CGlobalData::getDataByKind(BOSS_KINDS kind) const {
    auto it = std::find_if(m_vBossData.begin(), m_vBossData.end(),
                           [kind](const BOSS_DATA& d) { return d.nKind == kind; });
    return it != m_vBossData.end() ? *it : BOSS_DATA{};
}

ARMY_DATA CGlobalData::getDataByKind(ARMY_KINDS kind) const {
    auto it = std::find_if(m_vArmyData.begin(), m_vArmyData.end(),
                           [kind](const ARMY_DATA& d) { return d.nKind == kind; });
    return it != m_vArmyData.end() ? *it : ARMY_DATA{};
}
