#pragma once
// Widgets: slider, horizontal progress bar, number label.

#include "engine/input.h"
#include "engine/sprite.h"

#include <functional>

namespace eng {

class ProgressBar;

/// A track with a fill and a thumb; dragging the thumb sets the value.
/// The value-changed handler runs whenever the value changes by a touch or
/// by setValue.
class Slider : public Node {
public:
    /// Null when a frame is missing.
    static Slider* create(const std::string& trackFrame, const std::string& fillFrame,
                          const std::string& thumbFrame);
    bool initWithFrames(const std::string& trackFrame, const std::string& fillFrame,
                        const std::string& thumbFrame);
    void setRange(float minimum, float maximum);
    float getMinimum() const { return m_min; }
    float getMaximum() const { return m_max; }
    /// Clamped to the range.
    void setValue(float v);
    float getValue() const { return m_value; }
    void setEnabled(bool e);
    bool isEnabled() const { return m_enabled; }
    void setValueChanged(std::function<void(Slider*, float)> fn) { m_changed = std::move(fn); }
    void onEnter() override;

    /// The value for a point in the slider's own space (used by touches).
    float valueForLocalX(float x) const;

private:
    void layout();
    Sprite* m_track = nullptr;
    Sprite* m_fill = nullptr;
    ProgressBar* m_fillBar = nullptr; ///< shows m_fill up to the value
    Sprite* m_thumb = nullptr;
    float m_min = 0, m_max = 1, m_value = 0;
    bool m_enabled = true;
    std::function<void(Slider*, float)> m_changed;
    RefPtr<TouchListener> m_listener; ///< made once, registered on each entry
};

/// Shows part of a sprite: a bar that fills as the percentage grows.
/// `midpoint` is where the bar starts (0..1 of the size; (0, y) fills from
/// the left); `changeRate` says which axes change ((1, 0): only x).
class ProgressBar : public Node {
public:
    /// Null when the frame is missing. Anchor (0.5, 0.5), size of the frame.
    static ProgressBar* create(const std::string& frameName);
    static ProgressBar* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    void setMidpoint(Vec2 m) { m_midpoint = m; }
    Vec2 getMidpoint() const { return m_midpoint; }
    void setChangeRate(Vec2 r) { m_rate = r; }
    Vec2 getChangeRate() const { return m_rate; }
    /// 0 to 100 (clamped).
    void setPercentage(float p);
    float getPercentage() const { return m_percent; }
    Sprite* sprite() const { return m_sprite.get(); }
    /// The shown part of the picture as fractions of its size: x0, y0, x1, y1.
    Rect visibleFraction() const;

protected:
    void draw(RenderQueue& queue, const Affine& toWorld) const override;

private:
    RefPtr<Sprite> m_sprite;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    float m_percent = 0;
};

/// Text drawn from a character-map picture: a row (or rows) of equal glyph
/// cells beginning with `firstChar`. Anchor (0, 0); content size = glyph
/// size x number of characters. Characters outside the map draw nothing.
class NumberLabel : public Node {
public:
    ~NumberLabel() override;
    /// Null (and one log line) when the picture cannot be loaded.
    static NumberLabel* create(const std::string& text, const std::string& charMapFile,
                               int glyphWidth, int glyphHeight, char firstChar);
    bool initWithCharMap(const std::string& text, const std::string& charMapFile, int glyphWidth,
                         int glyphHeight, char firstChar);
    void setString(const std::string& text);
    /// printf-style: setFormat("%07d", score).
    void setFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::string& getString() const { return m_text; }

protected:
    void draw(RenderQueue& queue, const Affine& toWorld) const override;

private:
    std::string m_text;
    Texture* m_texture = nullptr;
    uint64_t m_textureGeneration = 0; ///< of the texture cache, when loaded
    int m_glyphW = 0, m_glyphH = 0;
    char m_first = ' ';
    int m_columns = 0; // glyphs per row of the picture
    int m_glyphs = 0;  // glyphs a character can reach, at most 256
};

} // namespace eng
