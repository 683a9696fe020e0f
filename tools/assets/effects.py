"""Explosions, the muzzle flash and the super bomb.

An explosion is a growing fireball that cools from white through orange and
red into grey smoke, which spreads and fades out by the last frame."""

import math

from PIL import ImageFilter

from paint import Canvas, OUTLINE, add_outline, blank, clamp8, mix, rng_for, soft_glow

# name: (frames, picture size, blobs, debris)
EXPLOSIONS = {
    "Explode01": (10, 64, 14, 0),    # aircraft, shot-down rockets, side blasts of the bomb
    "Explode02": (10, 80, 16, 10),   # ground units (with flying debris)
    "Explode03": (12, 128, 26, 0),   # fighter, boss blasts, centre of the bomb
}
FLASH_FRAMES = 4
FLASH_SIZE = (36, 30)       # muzzle flash ahead of the fighter's nose
BOMB_SIZE = (22, 46)        # super bomb rising from below, nose up
HALO_SIZE = 64              # shock ring, grown from 0.2 to 5 times by the game

HOT = [(0.0, (118, 112, 108)), (0.22, (130, 92, 70)), (0.45, (220, 70, 30)), (0.65, (255, 150, 40)),
       (0.85, (255, 230, 120)), (1.0, (255, 255, 235))]


def heat_color(h):
    h = max(0.0, min(1.0, h))
    for i in range(len(HOT) - 1):
        a, ca = HOT[i]
        b, cb = HOT[i + 1]
        if h <= b:
            return mix(ca, cb, (h - a) / (b - a))
    return HOT[-1][1]


def explosion_frames(name):
    count, size, nblobs, ndebris = EXPLOSIONS[name]
    rng = rng_for(name)
    blobs = []
    for _ in range(nblobs):
        a = rng.uniform(0, 2 * math.pi)
        blobs.append((math.cos(a), math.sin(a), rng.uniform(0.0, 0.3), rng.uniform(0.14, 0.24), rng.uniform(-0.15, 0.15)))
    debris = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.8, 1.0), rng.uniform(1.0, 2.0)) for _ in range(ndebris)]
    c = size / 2.0

    def layout(t):
        grow = 0.3 + 0.7 * (1.0 - (1.0 - min(1.0, t / 0.45)) ** 2)
        items = []
        for dx, dy, dist, rad, bias in blobs:
            d = (dist + 0.2 * t) * grow
            r = rad * (0.35 + 0.75 * grow + 0.3 * t)
            heat = 1.05 - 1.3 * t + bias - dist * 0.6
            items.append((heat, dx * d, dy * d - 0.05 * t, r))
        return items

    # scale so the largest frame just fits the picture
    reach = max(math.hypot(x, y) + r for k in range(count) for _, x, y, r in layout(k / float(count - 1)))
    unit = (c - 2.0) / reach
    out = []
    for i in range(count):
        t = i / float(count - 1)
        cv = Canvas(size, size, 2)
        fade = 1.0 if t < 0.5 else max(0.0, 1.0 - (t - 0.5) / 0.5)
        if t < 0.25 and name == "Explode03":
            rr = (c - 2) * (0.45 + 2.2 * t)
            cv.circle(c, c, min(rr, c - 1), (255, 240, 200, clamp8(130 * (1 - t / 0.25))), None)
        layers = sorted(layout(t))
        for heat, x, y, r in layers:
            col = heat_color(heat)
            alpha = 240 if heat > 0.35 else 170 * fade
            px, py, pr = c + x * unit, c + y * unit, r * unit
            cv.circle(px, py, pr, col + (clamp8(alpha),), None)
            if heat > 0.55:
                cv.circle(px - pr * 0.2, py - pr * 0.2, pr * 0.55, heat_color(heat + 0.2) + (clamp8(alpha),), None)
        if 0.05 < t < 0.9:
            for a, dist, r in debris:
                d = (c - 3) * dist * min(1.0, 0.35 + t * 1.1)
                x, y = c + math.cos(a) * d, c + math.sin(a) * d
                cv.circle(x, y, r * (1.2 - 0.6 * t), (50, 40, 30, clamp8(255 * fade)), None)
        out.append(cv.result().filter(ImageFilter.GaussianBlur(0.7)))
    return out


def flash_frames():
    w, h = FLASH_SIZE
    out = []
    for i in range(FLASH_FRAMES):
        k = [0.6, 1.0, 0.85, 0.5][i]
        img = blank(w, h)
        img.alpha_composite(soft_glow(w, (255, 200, 80), 0.7).resize((w, h)))
        cv = Canvas(w, h, 4)
        cx, cy = w / 2.0, h * 0.62
        for sx in (-1, 1):
            cv.poly([(cx, cy), (cx + sx * w * 0.45 * k, cy - h * 0.15 * k), (cx + sx * w * 0.12, cy + 2)],
                    (255, 220, 120, 230), None)
        cv.poly([(cx - 4 * k, cy), (cx, cy - h * 0.6 * k), (cx + 4 * k, cy)], (255, 240, 170, 255), None)
        cv.circle(cx, cy, 4.5 * k + 1, (255, 255, 230, 255), None)
        img.alpha_composite(cv.result())
        out.append(img)
    return out


def bomb():
    w, h = BOMB_SIZE
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    for sx in (-1, 1):
        cv.poly([(cx + sx * 3, h - 14), (cx + sx * (w / 2 - 1), h - 5), (cx + sx * (w / 2 - 1), h - 1), (cx + sx * 3, h - 4)],
                (150, 40, 35, 255))
    cv.ellipse((cx - 6, 2, cx + 6, h - 6), (80, 90, 80, 255), OUTLINE, 1.0)
    cv.ellipse((cx - 3.8, 5, cx - 0.5, h - 14), (150, 165, 150, 255), None)
    cv.rect((cx - 6, 14, cx + 6, 17), (230, 200, 50, 255), OUTLINE, 0.7)
    cv.rect((cx - 1.2, h - 8, cx + 1.2, h - 1), (60, 60, 60, 255), OUTLINE, 0.6)
    return add_outline(cv.result())


def halo():
    n = HALO_SIZE
    cv = Canvas(n, n, 4)
    c = n / 2.0
    for r, width, a in ((c - 3, 5.0, 90), (c - 3, 2.4, 220), (c - 8, 1.2, 120)):
        cv.arc((c - r, c - r, c + r, c + r), 0, 360, (255, 245, 220, a), width)
    return cv.result().filter(ImageFilter.GaussianBlur(0.8))
