// Menus take the touches that begin on their items; toggles and item pictures.

#include "engine/input_scene.h"

#include <gtest/gtest.h>

namespace {

using eng::Menu;
using eng::MenuItem;
using eng::MenuItemSprite;
using eng::MenuItemToggle;
using eng::Node;
using eng::Sprite;
using eng::Vec2;
using Strings = std::vector<std::string>;

// A picture without a texture: enough for sizes and hit tests.
Sprite* picture(float w, float h) {
    Sprite* s = Sprite::create();
    s->setContentSize({w, h});
    return s;
}

// Two records tell who got a touch: `fired` holds the user data of items that fired, and `heard`
// holds what the layer beneath was told. The tests read them together, since a touch the menu
// takes must leave `heard` empty and one it refuses must show up there.
class MenuTest : public test::InputSceneTest {
protected:
    // Plain pointers that own nothing: the scene holds the layer and the layer holds the menu. A
    // test that takes a node out of its parent needs a reference of its own.
    Node* layer = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* item = nullptr;
    Sprite* normal = nullptr;
    Sprite* pressed = nullptr;
    Sprite* disabled = nullptr;
    std::vector<intptr_t> fired; ///< user data of each item that fired
    Vec2 centre;

    void SetUp() override {
        test::InputSceneTest::SetUp();
        eng::Size visible = eng::Director::get().getVisibleSize();
        centre = {visible.width / 2, visible.height / 2};
        // As a screen builds it: the layer listens, its menu is a child drawn above it.
        layer = Node::create();
        scene->addChild(layer);
        listen(layer, "layer");
        normal = picture(100, 40);
        pressed = picture(100, 40);
        disabled = picture(100, 40);
        // The call-back stores the user data rather than the pointer, so a firing of this item
        // shows up in `fired` as the 3 set below.
        item = MenuItemSprite::create(normal, pressed, disabled,
                                      [this](MenuItem* m) { fired.push_back(m->getUserData()); });
        ASSERT_NE(item, nullptr);
        item->setUserData(3);
        item->setPosition(0, 100); // relative to the menu, which sits at the centre
        menu = Menu::create({item});
        ASSERT_NE(menu, nullptr);
        layer->addChild(menu);
    }

    // The item sits at (0, 100) from the centre, so this point is 30 across and 10 up from it.
    // That is within half of its 100 by 40 size, 50 and 20, and so hits an item centred on its
    // position.
    Vec2 onItem() const { return centre + Vec2(30, 110); }
    Vec2 offItem() const { return centre + Vec2(0, -100); }
};

TEST_F(MenuTest, TouchOnAnItemStaysWithTheMenuOthersFallThrough) {
    EXPECT_EQ(menu->getPosition(), centre);

    input().touchBegan(0, onItem());
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(heard.empty()); // the layer beneath never hears it
    input().touchEnded(0, onItem());
    EXPECT_EQ(fired, std::vector<intptr_t>{3});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    // This touch begins where the menu has no item, so the menu lets it go and the layer hears
    // both ends of it. `fired` keeps the one entry from before.
    tap(offItem());
    EXPECT_EQ(heard, (Strings{"layer:began", "layer:ended"}));
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, ItemFiresOnlyWhenTheTouchEndsOnIt) {
    input().touchBegan(0, onItem());
    input().touchMoved(0, offItem());
    EXPECT_FALSE(item->isSelected()); // the pressed picture follows the finger
    input().touchMoved(0, onItem());
    EXPECT_TRUE(item->isSelected());
    input().touchMoved(0, offItem());
    input().touchEnded(0, offItem());
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(heard.empty()); // still the menu's touch, though it left the item
}

TEST_F(MenuTest, DisabledOrHiddenItemsDoNotTakeTheTouch) {
    // The changes are captureless lambdas, which convert to plain function pointers; that is why
    // the menu and item come in as arguments.
    struct Case {
        const char* what;
        void (*apply)(Menu*, MenuItem*);
    } cases[] = {
        {"disabled item",
         [](Menu*, MenuItem* i) {
             i->setEnabled(false);
         }},
        {"hidden item",
         [](Menu*, MenuItem* i) {
             i->setVisible(false);
         }},
        {"hidden menu",
         [](Menu* m, MenuItem*) {
             m->setVisible(false);
         }},
        {"disabled menu",
         [](Menu* m, MenuItem*) {
             m->setEnabled(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(menu, item);
        // The previous case left its two layer entries here, and the comparison below is with the
        // whole list.
        heard.clear();
        tap(onItem());
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(heard, (Strings{"layer:began", "layer:ended"}));
        // Put back: the item fires again.
        item->setEnabled(true);
        // All four switches are set back whichever one the case turned off, so the next case
        // starts from a working item and tests a single cause.
        item->setVisible(true);
        menu->setVisible(true);
        menu->setEnabled(true);
        tap(onItem());
        EXPECT_EQ(fired.size(), 1u);
        fired.clear();
    }
    // A disabled item shows its disabled picture.
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
}

TEST_F(MenuTest, MenuHiddenWhileTheFingerIsDownDoesNotFire) {
    input().touchBegan(0, onItem());
    menu->setVisible(false);
    // The touch began on the item and ends on it, so the hidden menu is the one reason not to
    // fire. The item must also drop its selection, or it would come back looking pressed.
    input().touchEnded(0, onItem());
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, MenuThatLeavesAndReturnsListensOnce) {
    // Counted with the menu on stage. A listener left behind on leaving would make the later count
    // one higher, and one not added again on return would make it one lower.
    size_t listeners = input().touchListenerCount();
    eng::RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    layer->addChild(menu);
    EXPECT_EQ(input().touchListenerCount(), listeners);
    tap(onItem());
    EXPECT_EQ(fired, std::vector<intptr_t>{3});
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsCallBack) {
    std::vector<size_t> seen;
    // The two boxes get no call-back, because the toggle's own call-back is the one under test.
    MenuItemSprite* ticked = MenuItemSprite::create(picture(46, 46), nullptr, nullptr, nullptr);
    MenuItemSprite* empty = MenuItemSprite::create(picture(46, 46), nullptr, nullptr, nullptr);
    MenuItemToggle* toggle = MenuItemToggle::create({ticked, empty}, [&seen](MenuItem* m) {
        seen.push_back(static_cast<MenuItemToggle*>(m)->getSelectedIndex());
    });
    ASSERT_NE(toggle, nullptr);
    // Well below the item at (0, 100), so the taps cannot land on both.
    toggle->setPosition(-84, -200);
    menu->addItem(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), ticked);
    EXPECT_TRUE(ticked->isVisible());
    EXPECT_FALSE(empty->isVisible());

    Vec2 onToggle = centre + Vec2(-84, -200);
    tap(onToggle);
    tap(onToggle);
    tap(onToggle);
    // The toggle starts at index 0 and moves on before calling back, so the first tap reports 1.
    // With two items the second tap wraps to 0 and the third gives 1 again.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(ticked->isVisible());
    EXPECT_TRUE(heard.empty());

    // Set from code (a box ticked at set-up): no call-back.
    toggle->setSelectedIndex(0);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(ticked->isVisible());
}

TEST_F(MenuTest, ImageItemFallsBackToTheNormalFrame) {
    eng::Texture* texture = eng::TextureCache::get().load(KORVANTA_TEST_DATA "/atlas/good.png");
    ASSERT_NE(texture, nullptr);
    // Item pictures are looked up by frame name, so the texture has to be registered under that
    // name before the item is created.
    eng::SpriteFrameCache::get().addFrame("Button.png",
                                          eng::SpriteFrame::createWithTexture(texture));
    auto* image = eng::MenuItemImage::create("Button.png", "", "", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), eng::Size(64, 32));
    // Selecting must leave the normal picture showing here, unlike the fixture's item, which swaps
    // to its pressed one.
    image->selected();
    EXPECT_TRUE(image->normalImage()->isVisible());
    // The fallback does not work the other way: a known frame in second place does not stand in
    // for a missing normal one, and creation returns null.
    EXPECT_EQ(eng::MenuItemImage::create("Missing.png", "Button.png", "", nullptr), nullptr);
    // The cache is shared through `get()`, so the frame is taken out again to keep it from other
    // tests.
    eng::SpriteFrameCache::get().removeAll();
}

} // namespace
