#include "engine/menu.h"

#include "core/node_visibility.h"
#include "engine/director.h"
#include "engine/log.h"

#include <algorithm>

namespace eng {

namespace {

// A picture of an item: fills the item's box from its lower-left corner.
void placePicture(Node* item, Sprite* sprite) {
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    item->addChild(sprite);
}

} // namespace

// --- MenuItem ----------------------------------------------------------------

void MenuItem::setEnabled(bool e) {
    m_enabled = e;
    updateLook();
}

void MenuItem::selected() {
    m_selected = true;
    updateLook();
}

void MenuItem::unselected() {
    m_selected = false;
    updateLook();
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback)
        return;
    // A copy: the call-back may replace itself or remove this item.
    MenuCallback callback = m_callback;
    RefPtr<MenuItem> keep(this);
    callback(this);
}

// --- MenuItemSprite ------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Sprite* normalSprite, Sprite* selectedSprite,
                                       Sprite* disabledSprite, MenuCallback cb) {
    return createAutoreleasedWith<MenuItemSprite>([&](MenuItemSprite* item) {
        return item->initWithSprites(normalSprite, selectedSprite, disabledSprite, std::move(cb));
    });
}

bool MenuItemSprite::initWithSprites(Sprite* normalSprite, Sprite* selectedSprite,
                                     Sprite* disabledSprite, MenuCallback cb) {
    if (!normalSprite) {
        log("menu: an item needs a normal picture");
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(cb);
    m_normal = normalSprite;
    placePicture(this, m_normal);
    // The same sprite twice would be one child; a missing picture shows the normal one.
    if (selectedSprite && selectedSprite != normalSprite) {
        m_selectedImage = selectedSprite;
        placePicture(this, m_selectedImage);
    }
    if (disabledSprite && disabledSprite != normalSprite && disabledSprite != selectedSprite) {
        m_disabledImage = disabledSprite;
        placePicture(this, m_disabledImage);
    }
    setContentSize(m_normal->getContentSize());
    updateLook();
    return true;
}

void MenuItemSprite::setNormalImage(Sprite* sprite) {
    if (!sprite || sprite == m_normal)
        return;
    for (Sprite** old : {&m_normal, &m_selectedImage, &m_disabledImage}) {
        if (*old) {
            removeChild(*old);
            *old = nullptr;
        }
    }
    m_normal = sprite;
    placePicture(this, m_normal);
    setContentSize(m_normal->getContentSize());
    updateLook();
}

void MenuItemSprite::updateLook() {
    Sprite* shown = m_normal;
    if (!m_enabled && m_disabledImage)
        shown = m_disabledImage;
    else if (m_enabled && m_selected && m_selectedImage)
        shown = m_selectedImage;
    for (Sprite* s : {m_normal, m_selectedImage, m_disabledImage}) {
        if (s)
            s->setVisible(s == shown);
    }
}

// --- MenuItemImage -------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFrame,
                                     const std::string& selectedFrame,
                                     const std::string& disabledFrame, MenuCallback cb) {
    Sprite* normal = Sprite::createWithSpriteFrameName(normalFrame); // logs when missing
    if (!normal)
        return nullptr;
    auto optional = [](const std::string& name) {
        return name.empty() ? nullptr : Sprite::createWithSpriteFrameName(name);
    };
    return createAutoreleasedWith<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithSprites(normal, optional(selectedFrame), optional(disabledFrame),
                                     std::move(cb));
    });
}

// --- MenuItemToggle ------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(std::initializer_list<MenuItem*> items, MenuCallback cb) {
    return createAutoreleasedWith<MenuItemToggle>(
        [&](MenuItemToggle* toggle) { return toggle->initWithItems(items, std::move(cb)); });
}

bool MenuItemToggle::initWithItems(std::initializer_list<MenuItem*> items, MenuCallback cb) {
    for (MenuItem* item : items) {
        if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end())
            m_items.push_back(item);
    }
    if (m_items.empty()) {
        log("menu: a toggle needs at least one item");
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    m_callback = std::move(cb);
    for (MenuItem* item : m_items)
        addChild(item);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::activate() {
    if (!m_enabled)
        return;
    // The call-back reads the state the tap has just chosen.
    setSelectedIndex((m_index + 1) % m_items.size());
    MenuItem::activate();
}

void MenuItemToggle::setSelectedIndex(size_t i) {
    if (i >= m_items.size())
        return;
    m_index = i;
    Size size = m_items[i]->getContentSize();
    setContentSize(size);
    for (MenuItem* item : m_items) {
        // Each sub-item is centred in the toggle, whatever its anchor.
        Vec2 a = item->getAnchorPoint();
        Size s = item->getContentSize();
        item->setPosition((size.width - s.width) / 2 + a.x * s.width,
                          (size.height - s.height) / 2 + a.y * s.height);
    }
    updateLook();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_items.empty() ? nullptr : m_items[m_index];
}

void MenuItemToggle::updateLook() {
    for (size_t i = 0; i < m_items.size(); ++i) {
        MenuItem* item = m_items[i];
        item->setVisible(i == m_index);
        item->setEnabled(m_enabled);
        if (m_selected && i == m_index)
            item->selected();
        else
            item->unselected();
    }
}

// --- Menu --------------------------------------------------------------------

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createAutoreleasedWith<Menu>([&](Menu* menu) { return menu->initWithItems(items); });
}

bool Menu::initWithItems(std::initializer_list<MenuItem*> items) {
    Size visible = Director::get().getVisibleSize();
    setAnchorPoint({0, 0});
    setPosition(visible.width / 2, visible.height / 2);
    for (MenuItem* item : items) {
        if (item)
            addItem(item);
    }
    return true;
}

MenuItem* Menu::itemAt(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    const auto& children = getChildren();
    // Front first: the last drawn child covers the others.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().contains(local))
            return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    m_tracked = nullptr;
    if (!m_listener) {
        auto* listener = new TouchListener();
        m_listener = RefPtr<TouchListener>(listener);
        listener->release(); // the RefPtr holds it now
        makeListener(*listener);
    }
    InputDispatcher::get().addTouchListener(m_listener.get(), this);
}

void Menu::makeListener(TouchListener& listener) {
    // The menu only looks at its own direct children, and only while one of
    // them is still a child (a call-back may remove the item it fired on).
    auto stillOurs = [this](MenuItem* item) {
        const auto& children = getChildren();
        return item && std::find(children.begin(), children.end(), item) != children.end();
    };

    // What the finger began on is the only item a touch can fire; nothing
    // beneath the menu hears that touch.
    listener.swallow = true;
    listener.onBegan = [this](const Touch& t) {
        // One finger at a time: a second one goes on to whatever lies beneath.
        if (m_tracked || !m_enabled || !isShownOnScreen(this))
            return false;
        m_tracked = itemAt(t.location);
        if (!m_tracked)
            return false;
        m_tracked->selected();
        return true;
    };
    listener.onMoved = [this, stillOurs](const Touch& t) {
        if (!stillOurs(m_tracked))
            return;
        // The picture follows whether the finger is still on the chosen item.
        bool over = itemAt(t.location) == m_tracked;
        if (over != m_tracked->isSelected()) {
            if (over)
                m_tracked->selected();
            else
                m_tracked->unselected();
        }
    };
    listener.onEnded = [this, stillOurs](const Touch& t) {
        MenuItem* item = std::exchange(m_tracked, nullptr);
        if (!stillOurs(item))
            return;
        item->unselected();
        // A menu hidden while the finger was down no longer fires.
        if (m_enabled && isShownOnScreen(this) && itemAt(t.location) == item)
            item->activate();
    };
    listener.onCancelled = [this, stillOurs](const Touch&) {
        MenuItem* item = std::exchange(m_tracked, nullptr);
        if (stillOurs(item))
            item->unselected();
    };
}

} // namespace eng
