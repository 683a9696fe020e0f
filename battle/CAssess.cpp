/*
 * Pops a picture up at a requested point and then detaches it from its parent. The factory stores
 * the request first, because createSprite reads the kind and position from it, and the action
 * started there ends in removeCallback.
 */
#include "battle/CAssess.h"

#include <cstdio>
#include <cstring>

CAssess* CAssess::createAssess(ASSESS_DATA data) {
    auto* badge = new CAssess();
    badge->m_assessData = data;
    // Not auto-released yet, so a badge that fails here is deleted by hand.
    if (!badge->init() || !badge->createSprite()) {
        delete badge;
        return nullptr;
    }
    badge->autorelease();
    return badge;
}

bool CAssess::createSprite() {
    eng::Director& director = eng::Director::get();
    m_winSize = director.getVisibleSize();
    m_nLanguage = static_cast<int>(director.getLanguage());
    std::strcpy(m_szLangPrefix, director.getLanguage() == eng::Language::Chinese ? "CN_" : "EN_");

    char name[160];
    // Kinds count from 0 but pictures from 01: kind 4 in English gives "EN_Assess05.png".
    std::snprintf(name, sizeof name, "%s%s%02d.png", m_szLangPrefix, "Assess",
                  m_assessData.nKind + 1);
    if (!setSpriteFrame(name))
        eng::logOnce("assess: missing badge picture %s", name);
    setPosition(m_assessData.pos);

    runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.5f), eng::ScaleTo::create(0.2f, 1.0f),
                               eng::CallFunc::create([this] { removeCallback(); })}));
    return true;
}

void CAssess::removeCallback() {
    removeFromParent(true);
}
