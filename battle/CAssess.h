#pragma once
// The assessment badge: a small picture that pops up where an enemy is
// destroyed or a pickup is collected, and removes itself 0.3 s later.

#include "engine/engine.h"

/// One badge request.
struct ASSESS_DATA {
    int nKind = 0; ///< 0 to 3 mark kills, 4 to 13 collected pickups
    eng::Vec2 pos; ///< centre of the badge
};

class CAssess : public eng::Sprite {
public:
    /// Badge pictures "Assess01" to "Assess14".
    static constexpr int KIND_COUNT = 14;

    /// A badge, auto-released; the caller adds it to its layer at z 58. A
    /// badge whose picture is missing still pops (empty) and removes itself.
    static CAssess* createAssess(ASSESS_DATA data);

    /// Takes the picture and starts the pop: 0.1 s up to 1.5, 0.2 s back to 1.0.
    bool createSprite();
    void removeCallback();

    const ASSESS_DATA& getAssessData() const { return m_assessData; }

private:
    CAssess() = default;

    eng::Size m_winSize;
    ASSESS_DATA m_assessData;
    int m_nLanguage = 0;
    char m_szLangPrefix[128] = {};
};
