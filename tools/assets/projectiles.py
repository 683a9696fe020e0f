"""Shots, rockets, lasers and energy balls. Every projectile picture points
up; the game turns it to its heading. Player weapon offsets are fractions
of these sizes, so they are kept small."""

import math

from PIL import ImageChops

from paint import Canvas, OUTLINE, add_outline, blank, rng_for, soft_glow, star_points

SERIES_FRAMES = 4          # animated projectiles loop over this many frames

SIZES = {
    "Bullet_01": (10, 24),     # main gun, power levels 0 and 1; side guns, wingmen
    "Bullet_02": (14, 28),     # main gun, power level 2
    "Bullet_03": (14, 14),     # enemy shell (spins)
    "Bullet_04": (12, 12),     # enemy shot (spins)
    "Bullet_10": (12, 24),     # plasma bolt: fan gun and heavy aircraft
    "Bullet05": (26, 36),      # fire ball
    "Bullet06": (12, 34),      # tracking rocket
    "Bullet07": (10, 28),      # super gun
    "Bullet08": (8, 48),       # laser
    "Bullet09": (32, 32),      # thunder ball
    "Bullet11": (14, 14),      # weaving ball
    "Bullet13": (22, 22),      # crescent
}


def _glow_bolt(w, h, core, glow, s=4):
    img = blank(w, h)
    g = soft_glow(max(w, h), glow, 0.6).resize((w, h))
    img.alpha_composite(g)
    cv = Canvas(w, h, s)
    cx = w / 2.0
    cv.ellipse((cx - w * 0.28, h * 0.08, cx + w * 0.28, h * 0.92), core + (255,), None)
    cv.ellipse((cx - w * 0.13, h * 0.12, cx + w * 0.13, h * 0.6), (255, 255, 255, 255), None)
    img.alpha_composite(cv.result())
    return img


def _ball(size, color, mark, spokes=2):
    cv = Canvas(size, size, 4)
    c = size / 2.0
    r = c - 1.5
    cv.circle(c, c, r, color + (255,), OUTLINE, 1.0)
    for k in range(spokes):
        a = math.radians(k * 180.0 / spokes)
        cv.line([(c - math.cos(a) * r * 0.8, c - math.sin(a) * r * 0.8),
                 (c + math.cos(a) * r * 0.8, c + math.sin(a) * r * 0.8)], mark + (255,), 1.2)
    cv.circle(c - r * 0.35, c - r * 0.35, r * 0.28, (255, 255, 240, 230), None)
    return cv.result()


def plain(name):
    w, h = SIZES[name]
    if name == "Bullet_01":
        return _glow_bolt(w, h, (255, 220, 70), (255, 170, 40))
    if name == "Bullet_02":
        return _glow_bolt(w, h, (140, 230, 255), (60, 170, 255))
    if name == "Bullet_03":
        return _ball(w, (245, 140, 40), (140, 50, 20))
    if name == "Bullet_04":
        return _ball(w, (240, 70, 150), (120, 20, 70), spokes=1)
    if name == "Bullet_10":
        return _glow_bolt(w, h, (200, 120, 255), (150, 70, 255))
    raise KeyError(name)


def fire_ball(i):
    w, h = SIZES["Bullet05"]
    rng = rng_for("fireball%d" % i)
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    for k in range(7):
        y = h * 0.45 + k * 2.6 + rng.uniform(-1, 1)
        r = (w * 0.36) * (1 - k / 8.0)
        x = cx + rng.uniform(-2.5, 2.5)
        col = (255, 120 + k * 12, 30, 200 - k * 20)
        cv.circle(x, y, r, col, None)
    cv.circle(cx, h * 0.36, w * 0.38, (255, 150, 40, 255), (150, 40, 10, 255), 1.0)
    cv.circle(cx, h * 0.34, w * 0.25, (255, 230, 110, 255), None)
    cv.circle(cx - 2, h * 0.3, w * 0.1, (255, 255, 240, 255), None)
    img.alpha_composite(soft_glow(w, (255, 140, 30), 0.8).resize((w, h)))
    img.alpha_composite(cv.result())
    return img


def rocket(i, broken=False):
    w, h = SIZES["Bullet06"]
    rng = rng_for("rocket%d" % i)
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    if not broken:
        fl = h * (0.22 + 0.06 * (i % 2)) + rng.uniform(-1, 1)
        cv.poly([(cx - 3, h - fl - 1), (cx + 3, h - fl - 1), (cx, h - 0.5)], (255, 170, 50, 230), None)
        cv.poly([(cx - 1.6, h - fl - 1), (cx + 1.6, h - fl - 1), (cx, h - fl * 0.35)], (255, 250, 200, 255), None)
    body = (120, 110, 100) if broken else (225, 225, 215)
    top, bottom = 2.0, h * 0.72
    cv.poly([(cx - w * 0.5 + 0.6, bottom), (cx - 2.2, bottom - 7), (cx + 2.2, bottom - 7), (cx + w * 0.5 - 0.6, bottom),
             (cx + w * 0.5 - 0.6, bottom + 2), (cx - w * 0.5 + 0.6, bottom + 2)], (170, 50, 40, 255) if not broken else (80, 60, 50, 255))
    cv.rect((cx - 2.4, top + 5, cx + 2.4, bottom + 1), body + (255,), OUTLINE, 0.8)
    cv.poly([(cx - 2.4, top + 6), (cx, top), (cx + 2.4, top + 6)], (210, 50, 40, 255) if not broken else (70, 50, 40, 255))
    if broken:
        cv.line([(cx - 2, h * 0.4), (cx + 2, h * 0.48)], (30, 20, 20, 255), 1.0)
        cv.circle(cx + 1, h * 0.55, 1.8, (40, 30, 30, 255), None)
    return add_outline(cv.result())


def super_gun(i):
    w, h = SIZES["Bullet07"]
    pulse = 0.8 + 0.2 * math.sin(i * math.pi / 2)
    img = blank(w, h)
    img.alpha_composite(soft_glow(h, (90, 255, 120), 0.7).resize((w, h)))
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    hw = w * 0.3 * pulse
    cv.poly([(cx, 1), (cx + hw, h * 0.3), (cx + hw * 0.7, h - 2), (cx - hw * 0.7, h - 2), (cx - hw, h * 0.3)],
            (120, 255, 140, 255), (20, 110, 40, 255), 0.8)
    cv.line([(cx, 3), (cx, h - 5)], (240, 255, 240, 255), 1.2)
    img.alpha_composite(cv.result())
    return img


def laser(i):
    w, h = SIZES["Bullet08"]
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    wobble = [1.0, 0.8, 1.0, 1.2][i % 4]
    cv.rect((cx - 3.6 * wobble, 1, cx + 3.6 * wobble, h - 1), (255, 60, 190, 150), None, radius=3)
    cv.rect((cx - 2.0 * wobble, 2, cx + 2.0 * wobble, h - 2), (255, 140, 230, 255), None, radius=2)
    cv.rect((cx - 0.9, 3, cx + 0.9, h - 3), (255, 255, 255, 255), None, radius=1)
    img.alpha_composite(cv.result())
    return img


def thunder_ball(i):
    n = SIZES["Bullet09"][0]
    rng = rng_for("thunder%d" % i)
    img = blank(n, n)
    img.alpha_composite(soft_glow(n, (110, 170, 255), 0.9))
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.circle(c, c, n * 0.26, (170, 210, 255, 255), (40, 70, 160, 255), 1.0)
    cv.circle(c - 2, c - 2, n * 0.12, (255, 255, 255, 255), None)
    for k in range(5):
        a = rng.uniform(0, 2 * math.pi)
        pts = [(c + math.cos(a) * n * 0.22, c + math.sin(a) * n * 0.22)]
        r = n * 0.22
        for _ in range(3):
            r += n * 0.08
            a += rng.uniform(-0.5, 0.5)
            pts.append((c + math.cos(a) * r, c + math.sin(a) * r))
        cv.line(pts, (230, 240, 255, 255), 1.0)
    img.alpha_composite(cv.result())
    return img


def sin_ball():
    n = SIZES["Bullet11"][0]
    img = blank(n, n)
    img.alpha_composite(soft_glow(n, (80, 230, 255), 0.8))
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.poly(star_points(c, c, c - 1, c * 0.45, 4, rot=-90), (120, 240, 255, 255), (20, 90, 130, 255), 0.8)
    cv.circle(c, c, 2, (255, 255, 255, 255), None)
    img.alpha_composite(cv.result())
    return img


def crescent():
    n = SIZES["Bullet13"][0]
    img = blank(n, n)
    img.alpha_composite(soft_glow(n, (255, 220, 60), 0.9))
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.circle(c, c, c - 2, (255, 225, 70, 255), (150, 90, 10, 255), 0.9)
    cut = Canvas(n, n, 4)
    cut.circle(c + 3.5, c - 2.5, c - 3.2, (255, 255, 255, 255), None)
    body = cv.result()
    a = body.getchannel("A")
    a = ImageChops.subtract(a, cut.result().getchannel("A"))
    body.putalpha(a)
    img.alpha_composite(body)
    return img


def fire_ball_frames():
    return [fire_ball(i) for i in range(SERIES_FRAMES)]


def rocket_frames():
    return [rocket(i) for i in range(SERIES_FRAMES)]


def super_gun_frames():
    return [super_gun(i) for i in range(SERIES_FRAMES)]


def laser_frames():
    return [laser(i) for i in range(SERIES_FRAMES)]


def thunder_ball_frames():
    return [thunder_ball(i) for i in range(SERIES_FRAMES)]
