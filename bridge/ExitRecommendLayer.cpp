/*
 * Builds and runs a dialog that asks about quitting and shows one weighted pick from a list in the
 * settings store. Creation only reads the list and works out the screen scale. Once the layer has
 * entered the scene, a scheduled callback polls a flag, builds the whole dialog in one go and then
 * stops itself. The click handlers send messages to the Java side, hide the layer or end the
 * application. The scale must be set before the build, because sizes and positions are computed
 * from it just once.
 */
#include "bridge/ExitRecommendLayer.h"

#include "bridge/JavaMessages.h"
#include "bridge/RecommendList.h"
#include "bridge/StoreLinks.h"
#include "common/Random.h"

#include <string>

namespace {

constexpr const char* UPDATE_KEY = "exitRecommendUpdate";
constexpr int DIALOG_Z = 50;
constexpr int BADGE_Z = 60;
// The dialog is laid out for a portrait screen of 720 x 1280 design units.
constexpr float DESIGN_WIDTH = 720;
constexpr float DESIGN_HEIGHT = 1280;
constexpr const char* PICTURE_DIR = "res/unpacker/recommend/";
constexpr const char* BADGES[] = {"dialog_free.png", "dialog_hot.png", "dialog_new.png"};
constexpr int FRAME_COUNT = 6;

// The function-local static is one weak reference shared by the whole process, so it does not keep
// a dialog alive after its owner lets it go.
eng::WeakRef<ExitRecommendLayer>& currentDialog() {
    static eng::WeakRef<ExitRecommendLayer> dialog;
    return dialog;
}

std::string dialogPicture(const std::string& name) {
    return PICTURE_DIR + name;
}

// The remainder keeps the result under n, which must not be zero: drawBelow(101) reaches 100 at
// most.
int drawBelow(int n) {
    return static_cast<int>(CommonUtil::getRandomInt() % n);
}

} // namespace

ExitRecommendLayer* ExitRecommendLayer::createLayer(float width, float height) {
    auto* layer = new ExitRecommendLayer();
    if (!layer->init()) {
        // The layer is not in the autorelease pool yet, so a failed init has to delete it here.
        delete layer;
        return nullptr;
    }
    if (width <= height) {
        layer->m_fRateX = width / DESIGN_WIDTH;
        layer->m_fRateY = height / DESIGN_HEIGHT;
        layer->setPosition(0, 0);
    } else {
        // A landscape screen: the portrait dialog is turned a quarter to the left.
        layer->m_fRateX = height / DESIGN_WIDTH;
        // Width and height swap roles because the dialog's long side now runs along the screen's
        // width: 1280 x 720 gives 1 for both rates and an offset of 280 on both axes.
        layer->m_fRateY = width / DESIGN_HEIGHT;
        layer->setRotation(-90);
        layer->setPosition((width - height) / 2, (width - height) / 2);
    }
    layer->autorelease();
    currentDialog() = eng::WeakRef<ExitRecommendLayer>(layer);
    return layer;
}

ExitRecommendLayer* ExitRecommendLayer::getInstance() {
    return currentDialog().get();
}

bool ExitRecommendLayer::init() {
    if (!eng::Layer::init())
        return false;
    m_strData = eng::Director::get().settings().getString("exit_key");
    m_bReady = false;
    return true;
}

void ExitRecommendLayer::onEnter() {
    eng::Layer::onEnter();
    // A layer that left before it was built starts polling again when it re-enters; a built one
    // does not.
    if (!m_bReady)
        schedule(UPDATE_KEY, [this](float dt) { recommendUpdate(dt); });
}

void ExitRecommendLayer::onExit() {
    unschedule(UPDATE_KEY);
    eng::Layer::onExit();
}

void ExitRecommendLayer::recommendUpdate(float) {
    if (!m_bReady && isFinish())
        initUI();
    // Built once: later changes of the list are not looked at again.
    if (m_bReady)
        unschedule(UPDATE_KEY);
}

bool ExitRecommendLayer::isFinish() {
    const eng::Settings& settings = eng::Director::get().settings();
    const bool loaded = settings.getBool("exitLoad");
    // init may have read the store before the Java side wrote the list. A list that was already
    // there is kept; only an empty one is filled in.
    if (loaded && m_strData.empty())
        m_strData = settings.getString("exit_key");
    return loaded;
}

void ExitRecommendLayer::setSpriteSize(eng::Node* node, eng::Size size) const {
    const eng::Size own = node->getContentSize();
    if (own.width <= 0 || own.height <= 0)
        return;
    // Each axis is scaled on its own, so proportions may change. On a 480 x 800 screen the rates
    // are 0.667 and 0.625, and the 290 x 50 title measures about 193 x 31 points.
    node->setScale(size.width * m_fRateX / own.width, size.height * m_fRateY / own.height);
}

eng::Vec2 ExitRecommendLayer::getRealPosition(eng::Vec2 point) const {
    return {point.x * m_fRateX, point.y * m_fRateY};
}

// An empty list, a draw that selects no app or a missing app picture only drops the advert; the
// buttons are still added and the dialog still becomes ready.
void ExitRecommendLayer::initUI() {
    if (m_bReady)
        return;
    // A missing dialog picture leaves that element out (the loader logs it).
    auto addPicture = [this](const std::string& path, eng::Size size, eng::Vec2 centre, int z) {
        eng::Sprite* sprite = eng::Sprite::createWithFile(path);
        if (!sprite)
            return;
        setSpriteSize(sprite, size);
        sprite->setPosition(getRealPosition(centre));
        addChild(sprite, z);
    };
    addPicture(dialogPicture("dialog_bg.png"), {720, 1280}, {360, 640}, DIALOG_Z);
    addPicture(dialogPicture("dialog_title.png"), {290, 50}, {360, 1255}, DIALOG_Z);

    m_pMenu = eng::Menu::create();
    m_pMenu->setPosition(0, 0);

    if (!m_strData.empty()) {
        // The draw runs up to 100 to match weights given as percentages. When the weights add up
        // to less than 100, the highest draws choose no app.
        const int draw = drawBelow(101);
        const std::vector<RecommendList::EXIT_ENTRY> entries =
            RecommendList::parseExitList(m_strData);
        const int chosen = RecommendList::chooseByWeight(entries, draw);
        if (chosen >= 0) {
            const RecommendList::EXIT_ENTRY& entry = entries[chosen];
            const int frame = drawBelow(FRAME_COUNT);
            const int badge = drawBelow(3);
            // Names were checked by the parser; the path is built only here.
            const std::string picture = RecommendList::picturePath(entry.strPicture);
            eng::Sprite* normal = eng::Sprite::createWithFile(picture);
            eng::Sprite* pressed = normal ? eng::Sprite::createWithFile(picture) : nullptr;
            if (normal) {
                // The link is filled in only after the picture has loaded, so it stays empty when
                // no app is shown.
                m_strUrl = JavaMessages::marketURL(entry.strPackage);
                auto* item = eng::MenuItemSprite::create(
                    normal, pressed, nullptr, [this](eng::MenuItem* s) { imageMenuClick(s); });
                setSpriteSize(item, {559, 990});
                item->setPosition(getRealPosition({360, 655}));
                m_pMenu->addItem(item);
                addPicture(dialogPicture("dialog_frame_" + std::to_string(frame) + ".png"),
                           {590, 1050}, {360, 655}, DIALOG_Z);
                addPicture(dialogPicture(BADGES[badge]), {145, 145}, {568, 1078}, BADGE_Z);
            } else {
                eng::log("exit dialog: picture %s of %s is missing; no app advertised",
                         entry.strPicture.c_str(), entry.strPackage.c_str());
            }
        }
    }

    // A button whose picture is missing keeps its place and size, unseen, so
    // the player can still quit or close the dialog.
    auto addButton = [this](const char* name, eng::Size size, eng::Vec2 centre,
                            eng::MenuCallback cb) {
        const std::string base = dialogPicture(name);
        eng::Sprite* normal = eng::Sprite::createWithFile(base + ".png");
        eng::Sprite* pressed = eng::Sprite::createWithFile(base + "_click.png");
        if (!normal) {
            normal = eng::Sprite::create();
            normal->setContentSize(size);
        }
        auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr, std::move(cb));
        setSpriteSize(item, size);
        item->setPosition(getRealPosition(centre));
        m_pMenu->addItem(item);
    };
    addButton("dialog_yes", {145, 54}, {123, 65}, [this](eng::MenuItem* s) { yesMenuClick(s); });
    addButton("dialog_more", {165, 70}, {363, 65}, [this](eng::MenuItem* s) { moreMenuClick(s); });
    addButton("dialog_cancel", {145, 54}, {602, 65},
              [this](eng::MenuItem* s) { cancelMenuClick(s); });
    addChild(m_pMenu, DIALOG_Z);
    // Set last, since show() opens the dialog on this flag alone, and initUI and the polling rely
    // on it to avoid a second build.
    m_bReady = true;
}

void ExitRecommendLayer::show() {
    if (!m_bReady) {
        // No list yet: the back key quits without asking.
        eng::Director::get().end();
        return;
    }
    JavaMessages::setBannerVisible(false, false);
    setVisible(true);
}

void ExitRecommendLayer::hide() {
    JavaMessages::setBannerVisible(true, true);
    setVisible(false);
}

void ExitRecommendLayer::imageMenuClick(eng::MenuItem*) {
    // This handler is public, so it can be called while no app is advertised and there is no link.
    // The dialog stays open after the message is sent.
    if (!m_strUrl.empty())
        JavaMessages::openURL(m_strUrl);
}

void ExitRecommendLayer::yesMenuClick(eng::MenuItem*) {
    eng::Director::get().end();
}

void ExitRecommendLayer::moreMenuClick(eng::MenuItem*) {
    JavaMessages::openURL(StoreLinks::publisherSearchURL());
}

void ExitRecommendLayer::cancelMenuClick(eng::MenuItem*) {
    hide();
}
