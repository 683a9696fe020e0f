#pragma once
// Menus of tappable items. A menu sits at the screen centre and its items are
// placed relative to it. It takes a touch that begins on one of its enabled,
// visible items (the touch reaches nobody behind it); other touches pass on.
// An item fires when the touch that selected it ends on it.

#include "engine/input.h"
#include "engine/sprite.h"

#include <functional>
#include <initializer_list>

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
public:
    void setCallback(MenuCallback cb) { m_callback = std::move(cb); }
    void setEnabled(bool e);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    virtual void selected();
    virtual void unselected();
    /// Runs the call-back (what a tap does).
    virtual void activate();
    /// The item's box in its parent's space, used for hit tests.
    Rect rect() const { return getBoundingBox(); }

protected:
    virtual void updateLook() {}
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

/// An item drawn with one of three sprites: normal, selected, disabled.
class MenuItemSprite : public MenuItem {
public:
    /// `selectedSprite` and `disabledSprite` may be null (normal is used).
    static MenuItemSprite* create(Sprite* normalSprite, Sprite* selectedSprite,
                                  Sprite* disabledSprite, MenuCallback cb);
    bool initWithSprites(Sprite* normalSprite, Sprite* selectedSprite, Sprite* disabledSprite,
                         MenuCallback cb);
    Sprite* normalImage() const { return m_normal; }
    /// Changes all three pictures to one frame (a button whose label changes).
    void setNormalImage(Sprite* sprite);

protected:
    void updateLook() override;
    Sprite* m_normal = nullptr;
    Sprite* m_selectedImage = nullptr;
    Sprite* m_disabledImage = nullptr;
};

/// A sprite item whose pictures are frame names of the cache.
class MenuItemImage : public MenuItemSprite {
public:
    /// Null when the normal frame is missing; a missing selected or disabled
    /// frame falls back to the normal one.
    static MenuItemImage* create(const std::string& normalFrame, const std::string& selectedFrame,
                                 const std::string& disabledFrame, MenuCallback cb);
};

/// Cycles through sub-items on each tap; the index advances before the
/// call-back runs.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(std::initializer_list<MenuItem*> items, MenuCallback cb);
    bool initWithItems(std::initializer_list<MenuItem*> items, MenuCallback cb);
    void activate() override;
    void setSelectedIndex(size_t i);
    size_t getSelectedIndex() const { return m_index; }
    MenuItem* getSelectedItem() const;

protected:
    void updateLook() override;

private:
    std::vector<MenuItem*> m_items;
    size_t m_index = 0;
};

class Menu : public Node {
public:
    static Menu* create(std::initializer_list<MenuItem*> items = {});
    bool initWithItems(std::initializer_list<MenuItem*> items);
    void addItem(MenuItem* item, int zOrder = 0) { addChild(item, zOrder); }
    void onEnter() override;
    void setEnabled(bool e) { m_enabled = e; }
    bool isEnabled() const { return m_enabled; }

private:
    MenuItem* itemAt(Vec2 world) const;
    void makeListener(TouchListener& listener);
    bool m_enabled = true;
    MenuItem* m_tracked = nullptr;
    RefPtr<TouchListener> m_listener; ///< made once, registered on each entry
};

} // namespace eng
