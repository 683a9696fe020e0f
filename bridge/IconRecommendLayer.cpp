/*
 * Turns a list from the settings store into a centred row of tappable icons, each leading to a
 * store page. The layer polls from the moment it enters the scene until the row is built, and an
 * empty list keeps it polling. Each icon's tag is its index in the package vector, which is how a
 * tap finds its app. Count, spacing, icon size and scale are read during the build, so changing
 * them later does not move an existing row.
 */
#include "bridge/IconRecommendLayer.h"

#include "bridge/JavaMessages.h"
#include "bridge/RecommendList.h"

#include <algorithm>

namespace {

constexpr const char* UPDATE_KEY = "iconRecommendUpdate";
constexpr int MENU_Z = 50;

} // namespace

IconRecommendLayer* IconRecommendLayer::createLayer(bool enable, float width, float height,
                                                    int count, float centerX, float iconSize,
                                                    float distance) {
    auto* layer = new IconRecommendLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // Positions are given in 720 x 1280 design units, 1280 x 720 on a landscape screen.
    if (width <= height) {
        layer->m_fRateX = width / 720;
        layer->m_fRateY = height / 1280;
    } else {
        layer->m_fRateX = width / 1280;
        layer->m_fRateY = height / 720;
    }
    layer->setCount(count);
    layer->setCenterX(centerX);
    layer->setIconSize(iconSize);
    layer->setDistance(distance);
    // No menu exists at this point, so the flag is only stored; initImage applies it when it
    // creates the menu.
    layer->setEnable(enable);
    layer->autorelease();
    return layer;
}

bool IconRecommendLayer::init() {
    if (!eng::Layer::init())
        return false;
    m_strData = eng::Director::get().settings().getString("icon_key");
    m_bBuilt = false;
    m_pIMenu = nullptr;
    return true;
}

void IconRecommendLayer::onEnter() {
    eng::Layer::onEnter();
    if (!m_bBuilt)
        schedule(UPDATE_KEY, [this](float dt) { recommendUpdate(dt); });
}

void IconRecommendLayer::onExit() {
    unschedule(UPDATE_KEY);
    eng::Layer::onExit();
}

void IconRecommendLayer::recommendUpdate(float) {
    // Besides reporting the flag, isFinish refreshes an empty m_strData, so it has to run before
    // initImage looks at the list.
    if (isFinish())
        initImage();
    // Built once: a list that changes afterwards waits for the next main menu.
    if (m_bBuilt)
        unschedule(UPDATE_KEY);
}

void IconRecommendLayer::setEnable(bool enable) {
    m_bEnable = enable;
    if (m_pIMenu)
        m_pIMenu->setEnabled(enable);
}

bool IconRecommendLayer::isFinish() {
    const eng::Settings& settings = eng::Director::get().settings();
    const bool loaded = settings.getBool("iconLoad");
    if (loaded && m_strData.empty())
        m_strData = settings.getString("icon_key");
    return loaded;
}

void IconRecommendLayer::setSpriteSize(eng::Node* node, float size) const {
    const eng::Size own = node->getContentSize();
    if (own.width <= 0 || own.height <= 0)
        return;
    // The larger rate serves both axes, which keeps icons square: at 480 x 800 the rates are 0.667
    // and 0.625, so size 90 becomes 60 points.
    const float side = size * std::max(m_fRateX, m_fRateY);
    node->setScale(side / own.width, side / own.height);
}

eng::Vec2 IconRecommendLayer::getRealPosition(eng::Vec2 point) const {
    return {point.x * m_fRateX, point.y * m_fRateY};
}

void IconRecommendLayer::initImage() {
    // The method is public, so it checks the flag itself instead of relying on the polling to have
    // done so.
    if (m_strData.empty() || m_bBuilt || !eng::Director::get().settings().getBool("iconLoad"))
        return;
    const std::vector<RecommendList::ICON_ENTRY> entries = RecommendList::parseIconList(m_strData);
    // A negative count is raised to 0 first; converted directly to size_t it would become a huge
    // limit.
    const size_t most = static_cast<size_t>(std::max(m_nCount, 0));

    // An app whose icon cannot be loaded is left out and the row closes up.
    std::vector<eng::MenuItemSprite*> icons;
    size_t missing = 0;
    for (const RecommendList::ICON_ENTRY& entry : entries) {
        if (icons.size() >= most)
            break;
        const std::string path = RecommendList::picturePath(entry.strIcon);
        eng::Sprite* normal = eng::Sprite::createWithFile(path);
        if (!normal) {
            ++missing;
            continue;
        }
        eng::Sprite* pressed = eng::Sprite::createWithFile(path);
        auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr,
                                                 [this](eng::MenuItem* s) { imageMenuClick(s); });
        // The tag is taken before the package is appended, so it equals that package's index.
        // Skipped apps use up no number.
        item->setTag(static_cast<int>(m_vPackages.size()));
        m_vPackages.push_back(entry.strPackage);
        icons.push_back(item);
    }
    if (missing > 0)
        eng::log("icon_key: %zu icon pictures could not be loaded; those apps are left out",
                 missing);

    m_pIMenu = eng::Menu::create();
    m_pIMenu->setPosition(0, 0);
    // The row is centred on m_fCenterX, also for an even number of icons.
    const float mid = (static_cast<float>(icons.size()) - 1) / 2;
    for (size_t i = 0; i < icons.size(); ++i) {
        eng::MenuItemSprite* item = icons[i];
        setSpriteSize(item, m_fIconSize);
        const float x = m_fCenterX + (m_fIconSize + m_fDistance) * (static_cast<float>(i) - mid);
        item->setPosition(getRealPosition({x, 0}));
        m_pIMenu->addItem(item);
    }
    m_pIMenu->setEnabled(m_bEnable);
    addChild(m_pIMenu, MENU_Z);
    // Reached even when no icon could be loaded, so an empty row also ends the polling.
    m_bBuilt = true;
}

void IconRecommendLayer::imageMenuClick(eng::MenuItem* sender) {
    // A missing sender becomes -1 and is rejected by the same range check as a foreign tag.
    const int index = sender ? sender->getTag() : -1;
    if (index < 0 || static_cast<size_t>(index) >= m_vPackages.size())
        return;
    const std::string url = JavaMessages::marketURL(m_vPackages[static_cast<size_t>(index)]);
    JavaMessages::openURL(url);
    eng::log("-------->google_url=%s", url.c_str());
}
