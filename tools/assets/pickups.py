"""Pickups: spinning coins with an icon, one colour per kind, and the
fighter's shield bubble."""

import math

from PIL import Image

from paint import Canvas, OUTLINE, blank, multiply_alpha, shade, soft_glow, star_points

ITEM_FRAMES = 6
ITEM_SIZE = 44          # every frame of a pickup has this size (its hit box)
SHIELD_SIZE = 92        # shield bubble around the fighter (its body is 25 x 27.5)

# frame-name stem: rim colour
ITEMS = {
    "HP": (220, 60, 60),
    "FireDefault": (240, 150, 40),
    "FireBall": (250, 100, 30),
    "IronCurtain": (240, 200, 60),
    "ShieldTaken": (70, 170, 250),
    "TrackRocket": (160, 160, 170),
    "SuperGun": (80, 210, 90),
    "Life": (230, 90, 200),
    "WingMan": (90, 140, 230),
    "SideBullet": (60, 210, 210),
}


def _icon(kind, cv, c, r):
    """Draw the kind's symbol centred at (c, c) within radius r."""
    white = (255, 255, 255, 255)
    if kind == "HP":
        a, b = r * 0.28, r * 0.78
        cv.poly([(c - a, c - b), (c + a, c - b), (c + a, c - a), (c + b, c - a), (c + b, c + a), (c + a, c + a),
                 (c + a, c + b), (c - a, c + b), (c - a, c + a), (c - b, c + a), (c - b, c - a), (c - a, c - a)],
                (240, 50, 50, 255), OUTLINE, 0.8)
    elif kind == "FireDefault":
        cv.poly([(c, c - r * 0.85), (c + r * 0.7, c), (c + r * 0.3, c), (c + r * 0.3, c + r * 0.8),
                 (c - r * 0.3, c + r * 0.8), (c - r * 0.3, c), (c - r * 0.7, c)], (255, 200, 60, 255), OUTLINE, 0.8)
    elif kind == "FireBall":
        cv.poly([(c, c - r * 0.9), (c + r * 0.55, c - r * 0.1), (c + r * 0.6, c + r * 0.35), (c, c + r * 0.8),
                 (c - r * 0.6, c + r * 0.35), (c - r * 0.55, c - r * 0.1)], (255, 130, 30, 255), OUTLINE, 0.8)
        cv.circle(c, c + r * 0.25, r * 0.35, (255, 235, 120, 255), None)
    elif kind == "IronCurtain":
        cv.poly(star_points(c, c + r * 0.05, r * 0.85, r * 0.38), (255, 220, 60, 255), OUTLINE, 0.8)
    elif kind == "ShieldTaken":
        cv.poly([(c - r * 0.65, c - r * 0.65), (c, c - r * 0.85), (c + r * 0.65, c - r * 0.65), (c + r * 0.55, c + r * 0.2),
                 (c, c + r * 0.85), (c - r * 0.55, c + r * 0.2)], (90, 180, 255, 255), OUTLINE, 0.8)
        cv.poly([(c, c - r * 0.6), (c + r * 0.4, c - r * 0.45), (c + r * 0.33, c + r * 0.1), (c, c + r * 0.55)],
                (190, 230, 255, 255), None)
    elif kind == "TrackRocket":
        cv.poly([(c, c - r * 0.9), (c + r * 0.25, c - r * 0.45), (c + r * 0.25, c + r * 0.4), (c + r * 0.5, c + r * 0.75),
                 (c - r * 0.5, c + r * 0.75), (c - r * 0.25, c + r * 0.4), (c - r * 0.25, c - r * 0.45)],
                (235, 235, 230, 255), OUTLINE, 0.8)
        cv.poly([(c, c - r * 0.9), (c + r * 0.25, c - r * 0.45), (c - r * 0.25, c - r * 0.45)], (220, 50, 40, 255), None)
    elif kind == "SuperGun":
        for dx in (-0.45, 0.0, 0.45):
            x = c + dx * r
            cv.rect((x - r * 0.13, c - r * 0.8, x + r * 0.13, c + r * 0.6), (120, 255, 140, 255), OUTLINE, 0.7)
        cv.rect((c - r * 0.7, c + r * 0.45, c + r * 0.7, c + r * 0.8), (60, 160, 70, 255), OUTLINE, 0.7)
    elif kind == "Life":
        cv.poly([(c, c - r * 0.85), (c + r * 0.15, c - r * 0.3), (c + r * 0.85, c + r * 0.15), (c + r * 0.85, c + r * 0.35),
                 (c + r * 0.15, c + r * 0.25), (c + r * 0.12, c + r * 0.55), (c + r * 0.4, c + r * 0.75),
                 (c - r * 0.4, c + r * 0.75), (c - r * 0.12, c + r * 0.55), (c - r * 0.15, c + r * 0.25),
                 (c - r * 0.85, c + r * 0.35), (c - r * 0.85, c + r * 0.15), (c - r * 0.15, c - r * 0.3)],
                (255, 140, 230, 255), OUTLINE, 0.8)
    elif kind == "WingMan":
        for dx, dy, k in ((0, -0.3, 0.55), (-0.5, 0.35, 0.4), (0.5, 0.35, 0.4)):
            x, y, s = c + dx * r, c + dy * r, r * k
            cv.poly([(x, y - s), (x + s, y + s * 0.5), (x, y + s * 0.2), (x - s, y + s * 0.5)], (150, 190, 255, 255), OUTLINE, 0.7)
    elif kind == "SideBullet":
        for sx in (-1, 1):
            cv.poly([(c + sx * r * 0.9, c), (c + sx * r * 0.35, c - r * 0.45), (c + sx * r * 0.35, c - r * 0.15),
                     (c + sx * r * 0.05, c - r * 0.15), (c + sx * r * 0.05, c + r * 0.15), (c + sx * r * 0.35, c + r * 0.15),
                     (c + sx * r * 0.35, c + r * 0.45)], (120, 255, 255, 255), OUTLINE, 0.7)
    cv.circle(c - r * 0.45, c - r * 0.5, r * 0.1, white, None)


def item_frames(kind):
    rim = ITEMS[kind]
    n = ITEM_SIZE
    out = []
    for i in range(ITEM_FRAMES):
        phase = 2 * math.pi * i / ITEM_FRAMES
        squash = 0.72 + 0.28 * math.cos(phase)
        coin = Canvas(n, n, 4)
        c = n / 2.0
        r = c - 4
        coin.circle(c, c, r, rim + (255,), OUTLINE, 1.2)
        coin.circle(c, c, r - 3.2, shade(rim, 0.45) + (255,), OUTLINE, 0.8)
        _icon(kind, coin, c, r - 5)
        body = coin.result()
        w = max(2, int(round(n * squash)))
        body = body.resize((w, n), Image.BICUBIC)
        img = blank(n, n)
        glow = soft_glow(n, shade(rim, 1.3), 0.5)
        img.alpha_composite(multiply_alpha(glow, 0.75 + 0.25 * math.cos(phase)))
        img.alpha_composite(body, ((n - w) // 2, 0))
        shine = Canvas(n, n, 4)
        sx = c - r + (2 * r) * (i / float(ITEM_FRAMES - 1))
        shine.line([(sx - 3, c - r * 0.7), (sx + 3, c + r * 0.7)], (255, 255, 255, 110), 2.0)
        s_img = shine.result()
        s_img.putalpha(Image.composite(s_img.getchannel("A"), Image.new("L", (n, n), 0),
                                       img.getchannel("A").point(lambda v: 255 if v > 200 else 0)))
        img.alpha_composite(s_img)
        out.append(img)
    return out


def shield():
    n = SHIELD_SIZE
    cv = Canvas(n, n, 4)
    c = n / 2.0
    r = c - 2
    cv.circle(c, c, r, (90, 190, 255, 60), None)
    cv.arc((c - r, c - r, c + r, c + r), 0, 360, (150, 220, 255, 200), 2.4)
    cv.arc((c - r + 5, c - r + 5, c + r - 5, c + r - 5), 0, 360, (200, 240, 255, 90), 1.0)
    for k in range(3):
        a0 = k * 120
        cv.arc((c - r, c - r, c + r, c + r), a0, a0 + 40, (240, 255, 255, 255), 4.0)
    cv.circle(c - r * 0.45, c - r * 0.45, r * 0.16, (255, 255, 255, 80), None)
    return cv.result()


def held_icon(kind):
    """The first frame of a pickup, for pictures that show one (menus, help)."""
    return item_frames(kind)[0]
