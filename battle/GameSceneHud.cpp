// The heads-up display: hit points, score, lives, rockets, the held-item
// slot, the pause button and the super-bomb button with its charge bar.

#include "battle/GameScene.h"

#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <cstdio>

namespace {

constexpr const char* SMALL_FONT = "font/Number_20.png";
constexpr int SMALL_GLYPH_W = 11, SMALL_GLYPH_H = 14;
constexpr const char* LARGE_FONT = "font/Number_32.png";
constexpr int LARGE_GLYPH_W = 15, LARGE_GLYPH_H = 19;
// In ASCII '/' comes right before '0', so digit d sits d + 1 places after the first glyph.
constexpr char FIRST_GLYPH = '/';

constexpr int Z_HUD = 60;
constexpr float HOLD_ITEM_SCALE = 0.45f;

/// A bar of "HP.png" that fills from the left.
eng::ProgressBar* makeBar() {
    // Falls back to a bar on an empty sprite, so the setters below have an object to work on when
    // the picture is missing.
    eng::ProgressBar* bar = eng::ProgressBar::create("HP.png");
    if (!bar)
        bar = eng::ProgressBar::create(eng::Sprite::create());
    // The change rate lets the percentage alter the width only, and the midpoint at x 0 pins the
    // left end. With the left-middle anchor, a bar's position is that fixed end.
    bar->setMidpoint({0, 0});
    bar->setChangeRate({1, 0});
    bar->setAnchorPoint({0, 0.5f});
    return bar;
}

} // namespace

// Hands back a label even when the font fails to load, so callers position and update it without a
// null test.
eng::NumberLabel* GameScene::makeLabel(const std::string& text, bool large) const {
    eng::NumberLabel* label =
        large
            ? eng::NumberLabel::create(text, LARGE_FONT, LARGE_GLYPH_W, LARGE_GLYPH_H, FIRST_GLYPH)
            : eng::NumberLabel::create(text, SMALL_FONT, SMALL_GLYPH_W, SMALL_GLYPH_H, FIRST_GLYPH);
    if (!label) {
        // Without its font a label keeps its text but is never drawn.
        label = new eng::NumberLabel();
        label->setString(text);
        label->setVisible(false);
        label->autorelease();
    }
    return label;
}

// Wraps a member function of this scene as the menu callback. The lambda holds a bare `this`, so
// the item must not be triggered after the scene is gone.
eng::MenuItem* GameScene::makeButton(const std::string& frame,
                                     void (GameScene::*handler)(eng::MenuItem*)) {
    eng::MenuCallback callback = [this, handler](eng::MenuItem* item) {
        (this->*handler)(item);
    };
    if (eng::MenuItem* item = eng::MenuItemImage::create(frame, frame, frame, callback))
        return item;
    eng::logOnce("battle: missing button picture %s", frame.c_str());
    return eng::MenuItemSprite::create(eng::Sprite::create(), nullptr, nullptr, callback);
}

void GameScene::createHud(eng::Menu* menu) {
    CGlobalData& global = CGlobalData::getSingleton();
    eng::Sprite* hud = makeSprite("GameBG.png");
    const eng::Size size = hud->getContentSize();
    hud->setPosition(m_winSize.width / 2, m_winSize.height - size.height / 2 - HUD_BAND);
    // Drawn one point wider on each side, like the top bar: where a window's
    // scale leaves the screen's last pixel column only partly on the
    // playfield, the strip still covers it. Only the drawing is widened: the
    // strip's own size places its counters, as recorded battles expect.
    hud->setScaleX((m_winSize.width + 2) / size.width);
    addChild(hud, Z_HUD);

    m_pHPBar = makeBar();
    m_pHPBar->setPosition(0.204f * size.width - 8, 0.523f * size.height + 1);
    m_pHPBar->setPercentage(100);
    hud->addChild(m_pHPBar);

    // A placeholder picture until something is held.
    m_pHoldItemIcon = makeSprite("Item_HP_01.png");
    m_pHoldItemIcon->setPosition(0.816f * size.width, 0.5f * size.height);
    m_pHoldItemIcon->setScale(HOLD_ITEM_SCALE);
    m_pHoldItemIcon->setVisible(false);
    hud->addChild(m_pHoldItemIcon);

    // The three counters share one font, a left-middle anchor and the strip.
    const auto addCounter = [&](const char* format, int value, float x, float y) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        eng::NumberLabel* label = makeLabel(text, false);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x * size.width, y * size.height);
        hud->addChild(label);
        return label;
    };
    m_pScoreLabel = addCounter("%07d", global.getCurScore(), 0.41f, 0.523f);
    m_pLifeLabel = addCounter("%d", global.getLife(), 0.9f, 0.437f);
    m_pRocketLabel = addCounter("%2d", global.getRocket(), 0.666f, 0.523f);

    m_pPauseItem = makeButton("Pause.png", &GameScene::pauseCallback);
    m_pPauseItem->setPosition(-0.425f * m_winSize.width, 0.365f * m_winSize.height - 2);
    menu->addItem(m_pPauseItem);
}

void GameScene::createBombButton(eng::Menu* menu) {
    m_pBombItem = makeButton("SupperBomb.png", &GameScene::fireBombCallback);
    const eng::Size size = m_pBombItem->getContentSize();
    // The bottom right corner of the screen, from the menu's origin at the centre.
    m_pBombItem->setPosition(m_winSize.width / 2 - size.width / 2,
                             size.height / 2 - m_winSize.height / 2);
    menu->addItem(m_pBombItem);

    m_pBombBar = makeBar();
    // The bar is a child of the button, so this offset is taken within the button's own picture,
    // not from the screen centre.
    m_pBombBar->setPosition(0.226f * size.width - 8, 0.5f * size.height + 1);
    m_pBombBar->setPercentage(0);
    m_pBombItem->addChild(m_pBombBar);
}

void GameScene::refreshHud() {
    CGlobalData& global = CGlobalData::getSingleton();
    // The shown values start at -1, so a score or rocket count of 0 is still written on the first
    // refresh.
    if (global.getCurScore() != m_nShownScore) {
        m_nShownScore = global.getCurScore();
        m_pScoreLabel->setFormat("%07d", m_nShownScore);
    }
    if (global.getRocket() != m_nShownRocket) {
        m_nShownRocket = global.getRocket();
        m_pRocketLabel->setFormat("%02d", m_nShownRocket);
    }
    // Relies on the order of the state numbers: from the approach (4) on, the bar keeps its last
    // fill.
    if (m_nState <= LEVEL_STATE_BOSS)
        m_pBombBar->setPercentage(global.getBombPercentage());
    if (m_nShownHoldItem != global.getHoldItem()) {
        m_nShownHoldItem = global.getHoldItem();
        setHoldItem(m_nShownHoldItem);
        // setHoldItem ignores ITEM_NONE, so without this the used item's picture would stay in the
        // slot.
        if (m_nShownHoldItem == ITEM_NONE)
            m_pHoldItemIcon->setVisible(false);
    }
}

// Swaps the picture and shows the slot, but leaves m_nShownHoldItem alone; refreshHud keeps that
// record itself.
void GameScene::setHoldItem(int kind) {
    const char* picture = nullptr;
    switch (kind) {
    case ITEM_FIRE_BALL:
        picture = "Item_FireBall_01.png";
        break;
    case ITEM_IRON_CURTAIN:
        picture = "Item_IronCurtain_01.png";
        break;
    case ITEM_SHIELD_TAKEN:
        picture = "Item_ShieldTaken_01.png";
        break;
    case ITEM_SUPER_GUN:
        picture = "Item_SuperGun_01.png";
        break;
    case ITEM_WING_MAN:
        picture = "Item_WingMan_01.png";
        break;
    default:
        // A kind without a slot picture leaves both the icon and its visibility as they were.
        return;
    }
    // Each case that gets here has set `picture`, so the lookup never receives null.
    if (eng::SpriteFrame* frame = m_pFrameCache->getFrame(picture)) {
        m_pHoldItemIcon->setSpriteFrame(frame);
        m_pHoldItemIcon->setVisible(true);
    }
}

// Switches both buttons together; createHud and createBombButton must have run first.
void GameScene::setButtonsEnabled(bool enabled) {
    m_pPauseItem->setEnabled(enabled);
    m_pBombItem->setEnabled(enabled);
}
