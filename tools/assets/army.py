"""Ground units seen from above, front facing down the screen.

Frame numbers in "NPC_TankII_FF.png": 01 body, 02 second paint scheme,
03 turret, 04 wreck, 05 wreck of the second scheme, 10..16 the hatch
opening (16 open). A turret picture points down at rotation 0 and turns
about its anchor; its barrel ends about 48 pixels below the anchor, where
the shells leave."""

import math

from PIL import Image, ImageChops, ImageFilter

from paint import Canvas, OUTLINE, add_outline, blank, rng_for, shade, tint

# image: body size, turret placement (share of the body, y up), turret anchor y,
#        turret size, paint, second paint or None, hatch
# The game gives every unit a 98 x 176 hit box, so the bodies come close to it.
UNITS = {
    1: ((76, 136), (0.5, 0.4), 0.75, (44, 84), (104, 120, 80), (190, 160, 100), False),   # battle tank
    2: ((80, 150), (0.5, 0.5), 0.714, (44, 80), (120, 116, 84), (96, 110, 120), False),   # rocket carrier
    3: ((98, 140), (0.75, 0.7), 0.78, (40, 76), (128, 124, 112), None, True),             # hatch bunker
    4: ((98, 176), (0.75, 0.5), 0.68, (40, 80), (112, 118, 108), None, True),             # hatch emplacement
    5: ((88, 156), (0.55, 0.5), 0.7, (54, 84), (92, 100, 70), None, False),               # heavy tank
    6: ((84, 150), (0.5, 0.5), 0.7, (44, 84), (150, 130, 90), None, False),               # self-propelled gun
    7: ((98, 140), (0.5, 0.5), 0.5, (48, 104), (118, 112, 104), None, False),             # fixed gun fort
    8: ((98, 130), (0.5, 0.5), 0.5, (56, 104), (100, 104, 112), None, False),             # fixed twin gun
}
HATCH_FRAMES = tuple(range(10, 17))
MUZZLE = 48


def _treads(cv, x0, x1, y0, y1, color):
    cv.rect((x0, y0, x1, y1), shade(color, 0.35) + (255,), OUTLINE, 1.0, radius=3)
    y = y0 + 3
    while y < y1 - 2:
        cv.line([(x0 + 1, y), (x1 - 1, y)], shade(color, 0.6) + (255,), 1.0)
        y += 4.0


def _hull(cv, w, h, paint, rng, kind):
    col = paint + (255,)
    if kind in (1, 5, 6):
        _treads(cv, 2, 15, 4, h - 4, paint)
        _treads(cv, w - 15, w - 2, 4, h - 4, paint)
        cv.rect((11, 8, w - 11, h - 6), col, OUTLINE, 1.2, radius=5)
        cv.rect((15, 12, w - 15, h * 0.35), shade(paint, 0.85) + (255,), OUTLINE, 0.8, radius=3)
        for gx in range(int(20), int(w - 18), 5):
            cv.line([(gx, 15), (gx, h * 0.32)], shade(paint, 0.6) + (255,), 1.0)
        cv.rect((w / 2 - 6, h - 10, w / 2 + 6, h - 5), shade(paint, 1.15) + (255,), OUTLINE, 0.8)
    elif kind == 2:
        for y in (14, h * 0.45, h - 18):
            for x in (4, w - 14):
                cv.rect((x, y - 7, x + 10, y + 7), (40, 40, 40, 255), OUTLINE, 0.8, radius=3)
        cv.rect((10, 6, w - 10, h - 30), col, OUTLINE, 1.2, radius=3)
        cv.rect((12, h - 36, w - 12, h - 4), shade(paint, 1.1) + (255,), OUTLINE, 1.2, radius=4)
        cv.rect((16, h - 16, w - 16, h - 8), (120, 190, 220, 255), OUTLINE, 0.8)
    elif kind in (3, 4):
        cv.rect((3, 3, w - 3, h - 3), shade(paint, 0.8) + (255,), OUTLINE, 1.4, radius=8)
        cv.rect((9, 9, w - 9, h - 9), col, OUTLINE, 1.0, radius=6)
        for k in range(6):
            x = rng.uniform(14, w * 0.45)
            y = rng.uniform(14, h - 14)
            cv.rect((x, y, x + rng.uniform(6, 14), y + rng.uniform(4, 9)), shade(paint, 0.9) + (255,), OUTLINE, 0.6)
        for y in (16, h - 16):
            for x in (16, w - 16):
                cv.circle(x, y, 2.2, shade(paint, 0.6) + (255,), None)
    else:
        cv.poly([(w * 0.2, 4), (w * 0.8, 4), (w - 4, h * 0.25), (w - 4, h * 0.75), (w * 0.8, h - 4), (w * 0.2, h - 4),
                 (4, h * 0.75), (4, h * 0.25)], shade(paint, 0.85) + (255,), OUTLINE, 1.4)
        cv.poly([(w * 0.26, 11), (w * 0.74, 11), (w - 11, h * 0.28), (w - 11, h * 0.72), (w * 0.74, h - 11),
                 (w * 0.26, h - 11), (11, h * 0.72), (11, h * 0.28)], col, OUTLINE, 1.0)
        for k in range(8):
            a = math.radians(k * 45 + 22.5)
            cv.circle(w / 2 + math.cos(a) * w * 0.36, h / 2 + math.sin(a) * h * 0.36, 2.0, shade(paint, 0.6) + (255,), None)
    # light from the top left
    cv.line([(12, 10), (w * 0.5, 10)], shade(paint, 1.25) + (180,), 1.0)


def body(image, second=False):
    (w, h), _, _, _, paint, paint2, _ = UNITS[image]
    rng = rng_for("tank%d" % image)
    cv = Canvas(w, h, 4)
    _hull(cv, w, h, paint2 if second else paint, rng, image)
    if second:
        # a disruptive pattern for the second scheme
        for _ in range(9):
            x, y = rng.uniform(12, w - 12), rng.uniform(12, h - 12)
            r = rng.uniform(4, 8)
            cv.ellipse((x - r, y - r * 0.6, x + r, y + r * 0.6), shade(paint2, 0.75) + (170,), None)
    (pxs, pys) = UNITS[image][1]
    ring_r = UNITS[image][3][0] * 0.55
    cx, cy = w * pxs, h * (1 - pys)
    cv.circle(cx, cy, ring_r, shade(paint, 0.55) + (255,), OUTLINE, 1.0)
    return add_outline(cv.result())


def turret(image):
    (bw, bh), _, anchor_y, (w, h), paint, _, _ = UNITS[image]
    cv = Canvas(w, h, 4)
    px, py = w / 2.0, h * (1 - anchor_y)     # pivot, picture rows from the top
    col = shade(paint, 1.08) + (255,)
    end = min(h - 1.5, py + MUZZLE + 1)
    if image == 2:
        for dx in (-9, -3, 3, 9):
            cv.rect((px + dx - 2.8, py - 4, px + dx + 2.8, end), (70, 70, 66, 255), OUTLINE, 0.8)
            cv.circle(px + dx, end - 2.5, 1.8, (230, 60, 40, 255), None)
        cv.rect((px - 14, py - 14, px + 14, py + 12), col, OUTLINE, 1.1, radius=3)
    elif image == 8:
        for dx in (-6, 6):
            cv.rect((px + dx - 2.4, py, px + dx + 2.4, end), shade(paint, 0.7) + (255,), OUTLINE, 0.9)
            cv.rect((px + dx - 3.2, end - 5, px + dx + 3.2, end), shade(paint, 0.5) + (255,), OUTLINE, 0.8)
        cv.circle(px, py, w * 0.42, col, OUTLINE, 1.2)
        cv.circle(px, py, w * 0.2, shade(paint, 0.8) + (255,), OUTLINE, 0.8)
    else:
        bar = 2.6 if image not in (5, 7) else 3.4
        cv.rect((px - bar, py, px + bar, end), shade(paint, 0.72) + (255,), OUTLINE, 0.9)
        cv.rect((px - bar - 1, end - 5, px + bar + 1, end), shade(paint, 0.55) + (255,), OUTLINE, 0.8)
        if image == 7:
            cv.rect((px - w * 0.45, py - h * 0.35, px + w * 0.45, py + 10), col, OUTLINE, 1.2, radius=4)
        else:
            r = w * 0.46
            cv.ellipse((px - r, py - r * 1.05, px + r, py + r * 0.9), col, OUTLINE, 1.1)
            cv.rect((px - r * 0.5, py - r * 0.8, px + r * 0.1, py - r * 0.3), shade(paint, 0.85) + (255,), OUTLINE, 0.6)
        cv.circle(px + w * 0.15, py - 2, 2.2, shade(paint, 0.6) + (255,), OUTLINE, 0.5)
    return add_outline(cv.result())


def wreck(image, second=False):
    rng = rng_for("wreck%d%d" % (image, second))
    base = tint(body(image, second), (40, 32, 28), 0.55)
    w, h = base.size
    cv = Canvas(w, h, 2)
    for _ in range(10):
        x, y = rng.uniform(6, w - 6), rng.uniform(6, h - 6)
        r = rng.uniform(4, 12)
        cv.circle(x, y, r, (20, 16, 14, 150), None)
    for _ in range(5):
        x, y = rng.uniform(10, w - 10), rng.uniform(10, h - 10)
        cv.circle(x, y, rng.uniform(1.5, 3), (255, 130, 40, 220), None)
    marks = cv.result().filter(ImageFilter.GaussianBlur(1.2))
    marks.putalpha(mix_alpha(marks, base))
    base.alpha_composite(marks)
    return base


def mix_alpha(top, under):
    return ImageChops.multiply(top.getchannel("A"), under.getchannel("A"))


def hatch_frames(image):
    """Two armoured doors over the turret ring that fold back to the sides."""
    (w, h), (pxs, pys), _, (tw, th), paint, _, _ = UNITS[image]
    cx, cy = w * pxs, h * (1 - pys)
    half = tw * 0.55 + 2
    tall = tw * 0.55 * 2 + 6
    out = []
    steps = len(HATCH_FRAMES) - 1
    for k, _ in enumerate(HATCH_FRAMES):
        t = k / float(steps)
        cv = Canvas(w, h, 4)
        cv.rect((cx - half - 2, cy - tall / 2 - 2, cx + half + 2, cy + tall / 2 + 2), None, OUTLINE, 1.6, radius=3)
        gap = t * half * 0.82
        for sx in (-1, 1):
            x0, x1 = sorted((cx + sx * gap, cx + sx * half))
            cv.rect((x0, cy - tall / 2, x1, cy + tall / 2), shade(paint, 0.72) + (255,), OUTLINE, 1.0)
            y = cy - tall / 2 + 3
            while y < cy + tall / 2 - 4 and x1 - x0 > 4:
                xe = x0 + 1 if sx > 0 else x1 - 1
                cv.poly([(xe, y), (xe + sx * 3, y), (xe, y + 3)], (230, 190, 40, 255), None)
                y += 6
        out.append(cv.result())
    return out


def picture(n, image):
    """Frame number n of ground unit `image` (see the numbering above)."""
    if n == 1:
        return body(image)
    if n == 2:
        return body(image, True)
    if n == 3:
        return turret(image)
    if n == 4:
        return wreck(image)
    if n == 5:
        return wreck(image, True)
    return hatch_frames(image)[HATCH_FRAMES.index(n)]


def icon(image, height):
    """A small picture of the unit with its turret, for score tables."""
    b = body(image)
    t = turret(image)
    (w, h), (pxs, pys), ay, (tw, th), _, _, _ = UNITS[image]
    img = blank(w, h)
    img.alpha_composite(b)
    img.alpha_composite(t, (int(w * pxs - tw / 2), int(h * (1 - pys) - th * (1 - ay))))
    k = height / float(h)
    return img.resize((max(1, int(w * k)), int(height)), Image.LANCZOS)
