/*
 * Builds three widgets: a slider that turns touches into a value, a bar that shows part of a
 * sprite, and a label that draws text from a grid of equal glyph cells. The slider uses a bar for
 * its fill, and a change of its value or range goes through layout(), which places the fill and
 * the thumb. The bar and the label keep only state in their setters and work out the visible part
 * or the glyph quads in draw(). Their init methods return false when a picture is missing or
 * unusable.
 */
#include "engine/widgets.h"

#include "core/node_visibility.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace eng {

// --- Slider --------------------------------------------------------------------

Slider* Slider::create(const std::string& trackFrame, const std::string& fillFrame,
                       const std::string& thumbFrame) {
    return createAutoreleasedWith<Slider>(
        [&](Slider* slider) { return slider->initWithFrames(trackFrame, fillFrame, thumbFrame); });
}

bool Slider::initWithFrames(const std::string& trackFrame, const std::string& fillFrame,
                            const std::string& thumbFrame) {
    // Each logs its own missing frame.
    m_track = Sprite::createWithSpriteFrameName(trackFrame);
    m_fill = Sprite::createWithSpriteFrameName(fillFrame);
    m_thumb = Sprite::createWithSpriteFrameName(thumbFrame);
    if (!m_track || !m_fill || !m_thumb)
        return false;
    m_fillBar = ProgressBar::create(m_fill);
    if (!m_fillBar)
        return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(m_track->getContentSize());
    // Midpoint x 0 with rate (1, 0) makes the fill grow from the left edge at full height: at 25
    // percent visibleFraction() gives x 0 to 0.25 and y 0 to 1.
    m_fillBar->setMidpoint({0, 0.5f});
    m_fillBar->setChangeRate({1, 0});
    addChild(m_track, 0);
    addChild(m_fillBar, 1);
    addChild(m_thumb, 2);
    layout();
    return true;
}

void Slider::layout() {
    Size size = getContentSize();
    Vec2 centre(size.width / 2, size.height / 2);
    m_track->setPosition(centre);
    m_fillBar->setPosition(centre);
    float span = m_max - m_min;
    // A range of zero length would divide by zero, so it shows as empty. With a range of 20 to 60
    // and a value of 30 the fraction is 0.25: the fill is at 25 percent and the thumb a quarter of
    // the way along.
    float fraction = span > 0 ? (m_value - m_min) / span : 0.0f;
    m_fillBar->setPercentage(fraction * 100);
    m_thumb->setPosition(fraction * size.width, centre.y);
}

void Slider::setRange(float minimum, float maximum) {
    // An infinite bound would make the span infinite and spoil the fraction in layout(), so such a
    // call leaves the old range in place.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    m_min = minimum;
    m_max = maximum;
    float old = m_value;
    m_value = std::clamp(m_value, m_min, m_max);
    layout();
    // Reported only when the new range moved the value: 80 under a range of 0 to 50 becomes 50.
    // The callback comes last, so it sees the finished layout.
    if (m_value != old && m_changed)
        m_changed(this, m_value);
}

void Slider::setValue(float v) {
    // NaN would pass through the clamp unchanged. Infinities need no check, since they clamp to an
    // end of the range.
    if (std::isnan(v))
        return;
    v = std::clamp(v, m_min, m_max);
    // Without this a callback that sets the same value again would recurse without end.
    if (v == m_value)
        return;
    m_value = v;
    layout();
    if (m_changed)
        m_changed(this, m_value);
}

// Only the touch handlers look at the flag; setValue() and setRange() still work on a disabled
// slider.
void Slider::setEnabled(bool e) {
    m_enabled = e;
    // A disabled slider is shown greyed.
    Color3 look = e ? Color3{255, 255, 255} : Color3{128, 128, 128};
    m_track->setColor(look);
    m_fillBar->setColor(look);
    m_thumb->setColor(look);
}

float Slider::valueForLocalX(float x) const {
    float width = getContentSize().width;
    // The reverse of the thumb placement in layout(). For a width of 200 and a range of 0 to 10, x
    // 50 gives 2.5, and x 250 is held at 10.
    float fraction = width > 0 ? std::clamp(x / width, 0.0f, 1.0f) : 0.0f;
    return m_min + fraction * (m_max - m_min);
}

void Slider::onEnter() {
    Node::onEnter();
    // Built on the first entry and reused on later ones, while the registration below is repeated
    // on each entry. The handlers hold a plain pointer to the slider, so they must not run after
    // it is destroyed.
    if (!m_listener) {
        auto* listener = new TouchListener();
        m_listener = RefPtr<TouchListener>(listener);
        listener->release(); // the RefPtr holds it now
        // A drag that begins on the slider moves only the slider.
        listener->swallow = true;
        listener->onBegan = [this](const Touch& t) {
            if (!m_enabled || !isShownOnScreen(this))
                return false;
            Vec2 local = convertToNodeSpace(t.location);
            Size size = getContentSize();
            // The thumb may stand out of the track; it counts as part of it.
            bool onTrack = Rect(0, 0, size.width, size.height).contains(local) ||
                           m_thumb->getBoundingBox().contains(local);
            if (!onTrack)
                return false;
            setValue(valueForLocalX(local.x));
            return true;
        };
        listener->onMoved = [this](const Touch& t) {
            // Checked again because the slider may be disabled in the middle of a drag. The finger
            // may leave the track; valueForLocalX() clamps the position.
            if (m_enabled)
                setValue(valueForLocalX(convertToNodeSpace(t.location).x));
        };
        // The place of release counts as a last move.
        listener->onEnded = listener->onMoved;
    }
    InputDispatcher::get().addTouchListener(m_listener.get(), this);
}

// --- ProgressBar -----------------------------------------------------------------

ProgressBar* ProgressBar::create(const std::string& frameName) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName); // logs when missing
    return sprite ? create(sprite) : nullptr;
}

ProgressBar* ProgressBar::create(Sprite* sprite) {
    return createAutoreleasedWith<ProgressBar>(
        [&](ProgressBar* bar) { return bar->initWithSprite(sprite); });
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!sprite)
        return false;
    // The bar keeps its own reference and does not add the sprite as a child, so draw() has to
    // hand colour and opacity to it.
    m_sprite = RefPtr<Sprite>(sprite);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressBar::setPercentage(float p) {
    m_percent = std::isnan(p) ? 0 : std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressBar::visibleFraction() const {
    // Per axis the shown part is (1 - rate) + rate * percent of the whole, and it
    // grows out of the midpoint in proportion to the room on either side.
    auto span = [this](float mid, float rate) {
        // With mid 0.5, rate 1 and 40 percent, f is 0.4 and the span runs from 0.3 to 0.7. A rate
        // of 0 gives f = 1, so that axis is shown whole at any percentage.
        float f = (1 - rate) + rate * (m_percent / 100);
        float lo = mid - f * mid;
        float hi = lo + f;
        return std::pair{std::clamp(lo, 0.0f, 1.0f), std::clamp(hi, 0.0f, 1.0f)};
    };
    auto [x0, x1] = span(m_midpoint.x, m_rate.x);
    auto [y0, y1] = span(m_midpoint.y, m_rate.y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void ProgressBar::draw(RenderQueue& queue, const Affine& toWorld) const {
    Rect shown = visibleFraction();
    if (shown.size.width <= 0 || shown.size.height <= 0)
        return;
    // The bar's own colour and opacity are what is drawn.
    m_sprite->setColor(getColor());
    m_sprite->setOpacity(255);
    m_sprite->cascadeOpacity(getDisplayedOpacity());
    m_sprite->emitQuad(queue, toWorld, shown.minX(), shown.minY(), shown.maxX(), shown.maxY());
}

// --- NumberLabel -------------------------------------------------------------------

NumberLabel* NumberLabel::create(const std::string& text, const std::string& charMapFile,
                                 int glyphWidth, int glyphHeight, char firstChar) {
    return createAutoreleasedWith<NumberLabel>([&](NumberLabel* label) {
        return label->initWithCharMap(text, charMapFile, glyphWidth, glyphHeight, firstChar);
    });
}

NumberLabel::~NumberLabel() {
    // The user was counted under the generation stored at set-up. Once the cache has moved on to
    // another one, the pointer is not followed.
    if (m_texture && m_textureGeneration == TextureCache::get().generation())
        m_texture->removeUser();
}

bool NumberLabel::initWithCharMap(const std::string& text, const std::string& charMapFile,
                                  int glyphWidth, int glyphHeight, char firstChar) {
    if (glyphWidth <= 0 || glyphHeight <= 0) {
        log("number label: %s: bad glyph size %d x %d", charMapFile.c_str(), glyphWidth,
            glyphHeight);
        return false;
    }
    if (m_texture)
        return false;                                  // set up once only
    m_texture = TextureCache::get().load(charMapFile); // logs when it fails
    if (!m_texture)
        return false;
    // Counted in a wide type: the picture's size comes from its file.
    const long long columns = m_texture->width() / glyphWidth;
    // Whole division drops partial cells at the right and bottom edges: a 130 x 48 picture with 16
    // x 16 glyphs has 8 columns and 3 rows, so 24 glyphs.
    const long long glyphs = columns * (m_texture->height() / glyphHeight);
    if (glyphs <= 0) {
        log("number label: %s (%d x %d) holds no glyph of %d x %d", charMapFile.c_str(),
            m_texture->width(), m_texture->height(), glyphWidth, glyphHeight);
        // No user has been added yet, so the pointer is cleared to keep the destructor from
        // removing one.
        m_texture = nullptr;
        return false;
    }
    // A character is at most 255 places past the first one.
    m_glyphs = static_cast<int>(std::min(glyphs, 256LL));
    m_columns = static_cast<int>(columns);
    m_texture->addUser();
    m_textureGeneration = TextureCache::get().generation();
    m_glyphW = glyphWidth;
    m_glyphH = glyphHeight;
    m_first = firstChar;
    setAnchorPoint({0, 0});
    // Must follow the glyph size, from which setString() computes the content size.
    setString(text);
    return true;
}

void NumberLabel::setString(const std::string& text) {
    // setFormat() writes into m_text and then passes it here, so the copy onto itself is skipped.
    if (&text != &m_text)
        m_text = text;
    // One cell for each byte, including those draw() leaves empty.
    setContentSize(Size(static_cast<float>(m_glyphW) * static_cast<float>(m_text.size()),
                        static_cast<float>(m_glyphH)));
}

void NumberLabel::setFormat(const char* format, ...) {
    // The score labels are set every frame: format on the stack, and only a
    // text longer than the buffer goes to the heap.
    char buffer[128];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a possible second pass needs a copy made beforehand.
    va_list again;
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    // A negative length means formatting failed; the label then shows nothing.
    if (length < 0) {
        buffer[0] = '\0';
        length = 0;
    }
    // The length leaves out the closing zero: 127 characters fit the buffer, while 128 take the
    // other branch.
    if (static_cast<size_t>(length) < sizeof buffer) {
        m_text.assign(buffer, static_cast<size_t>(length));
    } else {
        m_text.resize(static_cast<size_t>(length));
        // The extra place is the string's own terminator, which vsnprintf overwrites with another
        // zero.
        std::vsnprintf(m_text.data(), m_text.size() + 1, format, again);
    }
#pragma GCC diagnostic pop
    va_end(again);
    va_end(args);
    setString(m_text);
}

void NumberLabel::draw(RenderQueue& queue, const Affine& toWorld) const {
    if (!m_texture)
        return; // made through the plain node set-up, without a font
    const int columns = m_columns, glyphs = m_glyphs;
    const float texW = static_cast<float>(m_texture->width());
    const float texH = static_cast<float>(m_texture->height());
    const float w = static_cast<float>(m_glyphW), h = static_cast<float>(m_glyphH);
    Color3 c = getColor();

    Quad q;
    q.texture = m_texture;
    q.color = Color4{c.r, c.g, c.b, getDisplayedOpacity()};
    for (size_t i = 0; i < m_text.size(); ++i) {
        // Bytes above 127 would be negative where char is signed, hence the casts. With '0' as the
        // first character, '7' has index 7; in a map of 8 columns, index 10 lies in column 2 of
        // row 1.
        int index = static_cast<unsigned char>(m_text[i]) - static_cast<unsigned char>(m_first);
        if (index < 0 || index >= glyphs)
            continue; // not in the map: its cell stays empty
        float u0 = static_cast<float>(index % columns) * w / texW;
        float v0 = static_cast<float>(index / columns) * h / texH;
        float u1 = u0 + w / texW, v1 = v0 + h / texH;
        float x = static_cast<float>(i) * w;
        q.pos[0] = toWorld.apply({x, 0});
        q.pos[1] = toWorld.apply({x + w, 0});
        q.pos[2] = toWorld.apply({x + w, h});
        q.pos[3] = toWorld.apply({x, h});
        // Node y and texture v run in opposite directions, so the corners at y 0 take the larger
        // v.
        q.uv[0] = {u0, v1};
        q.uv[1] = {u1, v1};
        q.uv[2] = {u1, v0};
        q.uv[3] = {u0, v0};
        queue.push(q);
    }
}

} // namespace eng
