#pragma once
// Menus without a pointer: a highlight that the arrow keys (or a game
// controller's d-pad) move over the buttons and sliders a screen shows, and
// a key that presses the highlighted button.

#include "engine/input.h"
#include "engine/node.h"

#include <functional>
#include <string>

namespace eng {

class Sprite;

/// Added to a screen's layer (above its buttons); it looks for targets in
/// that layer's tree: enabled items of enabled menus and enabled sliders, all
/// shown on screen. The highlight appears with the first key, follows its
/// target while the screen changes and goes away when the pointer is used.
class MenuFocus : public Node {
public:
    /// The highlight is a frame of four bars of `barFrame` (a small solid
    /// picture of the sprite-frame cache), tinted `colour`. Null when the
    /// frame is missing.
    static MenuFocus* create(const std::string& barFrame, Color3 colour);
    bool initWithBar(const std::string& barFrame, Color3 colour);
    void onEnter() override;

    /// Arrows move, Return and Space press; with a slider highlighted, Left
    /// and Right move its value. A key that finds no highlight shows it on
    /// the first target and then acts on it. False for every other key.
    bool handleKey(KeyCode key);
    /// Moves the highlight to the next target in the direction (dx, dy),
    /// each -1 or 1 along one axis (y up): among those that overlap the
    /// highlighted one across that direction the nearest, else the nearest
    /// with distance to the side counting double. Without a highlight it
    /// starts from the first target. False when nothing lies that way.
    bool move(int dx, int dy);
    /// Presses the highlighted button, or the first target when none was
    /// highlighted. False when the screen has no target.
    bool activate();
    /// Highlights `target` (a menu item or slider of this screen).
    void focus(Node* target);
    /// The highlighted target, or null when the highlight is not shown.
    Node* getFocused() const;
    void hideHighlight();
    /// Where the highlight first appears; the first target of the screen
    /// when this gives none.
    void setPreferred(std::function<Node*()> preferred) { m_preferred = std::move(preferred); }
    /// Keeps the highlight inside the node `scope` gives (a dialog open over
    /// the screen); the whole screen when it gives null.
    void setScope(std::function<Node*()> scope) { m_scope = std::move(scope); }
    /// Whether the highlight shows as soon as the screen opens when the
    /// player came to it with the keys (the default).
    void setShowAtOnce(bool atOnce) { m_showAtOnce = atOnce; }
    /// Moves the frame onto the target again, or hides it when the target is
    /// gone from the screen.
    void refresh();
    /// Share of a slider's range one key press moves it.
    static constexpr float kSliderStep = 0.05f;

private:
    bool isTarget(const Node* node) const;
    void collectTargets(Node* node, std::vector<Node*>& out) const;
    /// The node whose buttons the highlight may reach now.
    Node* scopeRoot() const;
    Node* firstTarget() const;
    /// Shows the highlight on the preferred target; false when there is none.
    bool showFirst();

    Sprite* m_bars[4] = {};
    WeakRef<Node> m_focused;
    bool m_shown = false;
    bool m_showAtOnce = true;
    std::function<Node*()> m_preferred;
    std::function<Node*()> m_scope;
    RefPtr<TouchListener> m_listener;
};

} // namespace eng
