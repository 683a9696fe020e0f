// Building the battle screen: atlases, sounds, the map, the clouds, the
// fighter, the listeners and the per-frame schedule. The heads-up display is
// built in GameSceneHud.cpp, the pause and result panels in GameScenePanels.cpp.

#include "battle/GameScene.h"

#include "bridge/JavaMessages.h"
#include "combat/TargetLists.h"
#include "common/Random.h"
#include "player/CPlayerSprite.h"
#include "state/GlobalData.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* MUSIC_LEVEL = "sounds/Level01.ogg";
constexpr const char* MUSIC_BOSS = "sounds/Boss01.ogg";
// The click path must stay the same as the one playClick() uses, or the preloaded sound is not the
// one played.
constexpr const char* EFFECTS[] = {"sounds/Click_01.ogg",  "sounds/Fire01.ogg",
                                   "sounds/Explode01.ogg", "sounds/Explode02.ogg",
                                   "sounds/Item01.ogg",    "sounds/Warning.ogg"};
// Each level atlas holds one map and the bosses of the missions flown over
// it; the endless mission may show any map and any boss.
constexpr const char* LEVEL_ATLASES[] = {"level/Level01.plist", "level/Level02.plist",
                                         "level/Level03.plist", "level/Level04.plist"};
// The heads-up display and panels, and the fighters, which the menus also use.
constexpr const char* ATLASES[] = {
    "enemy/NPC_Plane.plist", "effect/Effect.plist", "army/Army.plist", "item/Item.plist",
    "bullet/Bullet.plist",   "cloud/Cloud.plist",   "UI/UI_3.plist",   "player/Player.plist"};

// loadAtlases() and createMapTiles() both wrap the mission number by this count, so the map
// picture asked for belongs to the atlas that was loaded.
constexpr int MAP_PICTURES = 4;
constexpr int ENDLESS_LEVEL = 8;
constexpr int MAX_CLOUD_PICTURES = 32;
constexpr int LOW_CLOUD_PICTURES = 4;
constexpr uint8_t HIGH_CLOUD_OPACITY = 170;

// Other files place units between these layers: ground units at 11 pass under the low clouds,
// aircraft at 31 and bosses at 34 fly over them. The landing fighter drops to 20, just below the
// low clouds.
constexpr int Z_MAP = 1;
/// Points by which neighbouring map tiles overlap at their join.
constexpr float MAP_JOIN_OVERLAP = 1.0f;
constexpr int Z_LOW_CLOUD = 21;
constexpr int Z_PLAYER = 42;
constexpr int Z_HIGH_CLOUD = 51;
constexpr int Z_BANNER = 80;

} // namespace

eng::Scene* GameScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene)
        return nullptr;
    if (GameScene* layer = GameScene::create())
        scene->addChild(layer);
    return scene;
}

// Construction has two steps: a layer whose init() fails is deleted and null comes back. A good
// one is autoreleased, so the caller must add it to a parent to keep it, as createScene() does.
GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() = default;

// The order matters. The window size, audio pointer and language prefix come before the builders
// that read them, the atlases before the first sprite, and m_levelData before the map and the unit
// scripts are chosen.
bool GameScene::init() {
    if (!eng::Layer::init())
        return false;

    eng::Director& director = eng::Director::get();
    CGlobalData& global = CGlobalData::getSingleton();
    fillTargetTable();
    CTargetLists::of(this); // kept from the start; every combat node joins them on arrival

    m_mapDir = {0, -1};
    m_fPanelTime = m_fLevelTime = 0;
    m_nState = LEVEL_STATE_NONE;
    m_nShownHoldItem = 0;
    m_vFlyData.clear();
    m_vLowClouds.clear();
    m_vHighClouds.clear();

    m_winSize = director.getVisibleSize();
    m_pFrameCache = &eng::SpriteFrameCache::get();
    m_pAudio = &director.audio();
    preloadSounds();

    m_nLanguage = static_cast<int>(director.getLanguage());
    // Any language other than Chinese gets the English pictures. The prefix fills the %s in
    // langFrame(), so "%sPaused.png" becomes "EN_Paused.png".
    std::strcpy(m_szLangPrefix, director.getLanguage() == eng::Language::Chinese ? "CN_" : "EN_");

    loadAtlases();
    createBanner();

    global.resetLevelScore();
    m_levelData = global.getCurLevelData();

    eng::Menu* menu = eng::Menu::create();
    createHud(menu);
    createPausePanel(menu);
    createBombButton(menu);
    // Above the pause panel at 60 and the result panel at 61, and below the keyboard highlight at
    // 70.
    addChild(menu, 62);
    m_pTouchBackItem = makeButton(langFrame("%sTouchBack.png"), &GameScene::backMainCallback);
    m_pTouchBackItem->setPosition(0, -0.4f * m_winSize.height);
    m_pTouchBackItem->setVisible(false);
    menu->addItem(m_pTouchBackItem);

    createPlayer();
    createMapTiles();
    createResultPanel();

    schedule("gameUpdate", [this](float dt) { gameUpdate(dt); });
    addTouchListener();
    createKeyControls();

    // spawnScripts() takes records off the front of both lists once the battle clock passes their
    // time, so the lists must be in time order. restartEndlessCycle() fetches them again for the
    // next round.
    m_vFlyData = global.getLevelPlaneData(m_levelData.nLevel);
    m_vLandData = global.getLevelLandData(m_levelData.nLevel);

    m_nState = LEVEL_STATE_WAVES;
    m_pAudio->playMusic(MUSIC_LEVEL, true);

    createHighClouds();
    createLowClouds();

    if (global.isGravityControl())
        addAccelerationListener();
    if (global.isComment())
        JavaMessages::showComment();
    return true;
}

void GameScene::preloadSounds() {
    m_pAudio->preloadMusic(MUSIC_LEVEL);
    m_pAudio->preloadMusic(MUSIC_BOSS);
    for (const char* effect : EFFECTS)
        m_pAudio->preloadEffect(effect);
}

void GameScene::loadAtlases() {
    // Read from the global data because init() fills m_levelData only after the atlases are
    // loaded.
    const int level = CGlobalData::getSingleton().getCurLevelData().nLevel;
    if (level >= 1 && level < ENDLESS_LEVEL) {
        // Mission 6 gives (6 - 1) % 4 = 1, the second atlas; createMapTiles() adds 1 to the same
        // remainder and asks for map 2.
        m_atlases.add(LEVEL_ATLASES[(level - 1) % MAP_PICTURES]);
    } else {
        for (const char* atlas : LEVEL_ATLASES)
            m_atlases.add(atlas);
    }
    for (const char* atlas : ATLASES)
        m_atlases.add(atlas);
}

// The format must hold exactly one %s and no other placeholder. A name longer than 159 characters
// would be cut off.
std::string GameScene::langFrame(const char* format) const {
    char name[160];
    std::snprintf(name, sizeof name, format, m_szLangPrefix);
    return name;
}

// A missing picture yields an empty sprite, so callers can place and add the result without a
// check of their own.
eng::Sprite* GameScene::makeSprite(const std::string& frame) const {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame))
        return sprite;
    return eng::Sprite::create();
}

void GameScene::createBanner() {
    m_pBanner = makeSprite("Bannerbar.png");
    m_pBanner->setPosition(m_winSize.width / 2,
                           m_winSize.height - m_pBanner->getContentSize().height / 2);
    addChild(m_pBanner, Z_BANNER);
}

// With three lives and none gained, two are left once the first fighter is up. playerUpdate() then
// replaces it twice and fails the mission at the third loss, when the count is 0.
void GameScene::createPlayer() {
    CGlobalData& global = CGlobalData::getSingleton();
    m_pPlayer = CPlayerSprite::createPlayer(global.getSelectKind());
    if (m_pPlayer)
        addChild(m_pPlayer, Z_PLAYER);
    // The fighter on screen uses up one of the lives.
    global.reduceLife();
}

void GameScene::createMapTiles() {
    int map = (m_levelData.nLevel - 1) % MAP_PICTURES + 1;
    // The second remainder keeps the number within 1 to 4 even if the random index should equal
    // the count.
    if (m_levelData.nLevel == ENDLESS_LEVEL)
        map = CommonUtil::getRandomIndex(MAP_PICTURES) % MAP_PICTURES + 1;
    // Mission 0, for example, gives -1 % 4 + 1 = 0, because the remainder keeps the sign in C++.
    if (map < 1)
        map = 1; // a damaged mission number still shows a map
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.png", "LevelMap", map);
    // The lower tile must be stored first, as moveMap() moves the front tile and places the other
    // from it. On a screen 800 high the centres are 400 and 1200.
    for (float y : {m_winSize.height / 2, 1.5f * m_winSize.height}) {
        eng::Sprite* tile = makeSprite(name);
        tile->setPosition(m_winSize.width / 2, y);
        // Each tile reaches a little over its neighbour, so the join shows no
        // seam whatever pixel it lands on; the art runs on seamlessly.
        const float height = tile->getContentSize().height;
        if (height > 0)
            tile->setScaleY(1 + MAP_JOIN_OVERLAP / height);
        addChild(tile, Z_MAP);
        m_vMapTiles.push_back(tile);
    }
}

void GameScene::createHighClouds() {
    char name[32];
    for (int i = 1; i <= MAX_CLOUD_PICTURES; ++i) {
        std::snprintf(name, sizeof name, "%s%02d.png", "Cloud_", i);
        eng::SpriteFrame* frame = m_pFrameCache->getFrame(name);
        // The first missing number ends the search, so the cloud pictures must be numbered without
        // gaps.
        if (!frame)
            break;
        CLOUD_DATA cloud;
        cloud.speed = 300 + 300 * CommonUtil::getRandom();
        cloud.direction = {0, -1};
        // High clouds take turns: each waits above the screen until moveCloud() activates it after
        // the one before has left at the bottom.
        cloud.active = false;
        cloud.sprite = eng::Sprite::createWithSpriteFrame(frame);
        cloud.sprite->setScale(1.5f + 1.5f * CommonUtil::getRandom());
        cloud.sprite->setRotation(90.0f * CommonUtil::getRandomIndex(4));
        cloud.sprite->setOpacity(HIGH_CLOUD_OPACITY);
        const float x = m_winSize.width * CommonUtil::getRandom();
        cloud.sprite->setPosition(x, m_winSize.height + cloud.sprite->getContentSize().height);
        addChild(cloud.sprite, Z_HIGH_CLOUD);
        m_vHighClouds.push_back(cloud);
    }
    // front() is not allowed on an empty list, which is what remains if no cloud picture was
    // found.
    if (!m_vHighClouds.empty())
        m_vHighClouds.front().active = true;
}

void GameScene::createLowClouds() {
    char name[32];
    for (int j = 0; j < LOW_CLOUD_COUNT; ++j) {
        // The pictures repeat in turn: 1, 2, 3, 4, then 1 again.
        std::snprintf(name, sizeof name, "%s%02d.png", "Cloud_", j % LOW_CLOUD_PICTURES + 1);
        CLOUD_DATA cloud;
        cloud.speed = 100 + 100 * CommonUtil::getRandom();
        cloud.direction = {0, -1};
        // Unlike the high clouds, these all drift at once, and moveCloud() sends each back to the
        // top on its own.
        cloud.active = true;
        cloud.sprite = makeSprite(name);
        cloud.sprite->setScale(0.25f + 0.25f * CommonUtil::getRandom());
        cloud.sprite->setRotation(90.0f * CommonUtil::getRandomIndex(4));
        const float x = m_winSize.width * CommonUtil::getRandom();
        // Spread over two screen heights, so some clouds are in view at the start and others drift
        // in later.
        const float y = 2 * m_winSize.height * CommonUtil::getRandom();
        cloud.sprite->setPosition(x, y);
        addChild(cloud.sprite, Z_LOW_CLOUD);
        m_vLowClouds.push_back(cloud);
    }
}
