"""The machine bosses 2 to 7, seen from above with their front (and guns)
facing down the screen.

Every part the game swaps on damage comes in a pair: "_01" intact and "_02"
wrecked (scorched, holed, smouldering). Part sizes follow the places the
game puts them at: fractions of the boss's own content size, so the parts
join up into one machine. A turret picture points down at rotation 0 and
turns about its anchor; its muzzle lies 56 pixels below the anchor, where
the lasers leave.
"""

import math

from PIL import ImageChops, ImageFilter

from paint import Canvas, OUTLINE, add_outline, blank, rng_for, shade, tint

MUZZLE = 56


# ---------------------------------------------------------------- drawing kit

def _plate(cv, pts, color, rivets=True, inset=4.0):
    """An armour plate: a dark rim, the face, a lighter inset towards the light."""
    cv.poly(pts, shade(color, 0.8) + (255,), OUTLINE, 1.4)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)

    def toward(p, k):
        dx, dy = cx - p[0], cy - p[1]
        d = math.hypot(dx, dy) or 1.0
        return (p[0] + dx / d * k, p[1] + dy / d * k)

    inner = [toward(p, inset) for p in pts]
    # bevel: a light rim towards the top-left light, a dark one away from it
    cv.poly([(x - 1.2, y - 1.2) for x, y in inner], shade(color, 1.25) + (255,), None)
    cv.poly([(x + 1.2, y + 1.2) for x, y in inner], shade(color, 0.62) + (255,), None)
    cv.poly(inner, color + (255,), None)
    if rivets:
        for p in inner:
            q = toward(p, 3.0)
            cv.circle(q[0], q[1], 1.2, shade(color, 0.55) + (255,), None)


def _barrel(cv, x, y0, y1, r, color):
    cv.rect((x - r, y0, x + r, y1), shade(color, 0.6) + (255,), OUTLINE, 1.0)
    cv.rect((x - r - 1.2, y1 - 5, x + r + 1.2, y1), shade(color, 0.4) + (255,), OUTLINE, 0.8)
    cv.line([(x - r * 0.4, y0 + 2), (x - r * 0.4, y1 - 6)], shade(color, 0.9) + (200,), 0.8)


def _engine(cv, x, y, r, color):
    cv.circle(x, y, r, shade(color, 0.55) + (255,), OUTLINE, 1.2)
    cv.circle(x, y, r * 0.7, (60, 60, 66, 255), OUTLINE, 0.8)
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        cv.line([(x + math.cos(a) * r * 0.2, y + math.sin(a) * r * 0.2),
                 (x + math.cos(a) * r * 0.65, y + math.sin(a) * r * 0.65)], (120, 120, 128, 255), 1.0)
    cv.circle(x, y, r * 0.22, (200, 200, 190, 255), OUTLINE, 0.6)


def _hatch_lights(cv, pts, color=(255, 90, 60)):
    for x, y in pts:
        cv.circle(x, y, 2.6, color + (255,), OUTLINE, 0.6)
        cv.circle(x - 0.8, y - 0.8, 0.9, (255, 230, 200, 255), None)


def _canopy(cv, box, color=(110, 200, 240)):
    cv.ellipse(box, color + (255,), OUTLINE, 1.0)
    x0, y0, x1, y1 = box
    cv.line([(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25), (x0 + (x1 - x0) * 0.45, y0 + (y1 - y0) * 0.7)],
            (255, 255, 255, 220), 1.0)


def _finish(cv):
    return add_outline(cv.result())


def damaged(img, name):
    """The wrecked twin of a part: darker, scorched, holed and glowing."""
    rng = rng_for("damage:" + name)
    base = tint(img, (46, 36, 30), 0.5)
    w, h = base.size
    cv = Canvas(w, h, 2)
    for _ in range(max(6, w * h // 1800)):
        x, y = rng.uniform(4, w - 4), rng.uniform(4, h - 4)
        r = rng.uniform(3, max(4, min(w, h) * 0.12))
        cv.circle(x, y, r, (18, 14, 12, 170), None)
    for _ in range(max(3, w * h // 5000)):
        x, y = rng.uniform(6, w - 6), rng.uniform(6, h - 6)
        r = rng.uniform(1.5, 3.5)
        cv.circle(x, y, r * 1.8, (255, 110, 30, 120), None)
        cv.circle(x, y, r, (255, 200, 90, 230), None)
    for _ in range(max(2, w * h // 9000)):
        x, y = rng.uniform(8, w - 8), rng.uniform(8, h - 8)
        pts = [(x, y)]
        for _k in range(3):
            x += rng.uniform(-9, 9)
            y += rng.uniform(-9, 9)
            pts.append((x, y))
        cv.line(pts, (20, 16, 14, 230), 1.4)
    marks = cv.result().filter(ImageFilter.GaussianBlur(0.8))
    marks.putalpha(ImageChops.multiply(marks.getchannel("A"), base.getchannel("A")))
    base.alpha_composite(marks)
    return base


def turret(w, h, anchor_y, color, twin=False):
    """A gun turret pointing down; pivot at anchor_y (share of h from the bottom)."""
    cv = Canvas(w, h, 4)
    px, py = w / 2.0, h * (1 - anchor_y)
    end = min(h - 1.0, py + MUZZLE)
    if twin:
        for dx in (-w * 0.18, w * 0.18):
            _barrel(cv, px + dx, py, end, 2.6, color)
    else:
        _barrel(cv, px, py, end, 3.6, color)
    r = w * 0.44
    cv.circle(px, py, r, shade(color, 0.85) + (255,), OUTLINE, 1.3)
    cv.circle(px, py, r * 0.72, color + (255,), OUTLINE, 0.9)
    cv.rect((px - r * 0.5, py - r * 0.6, px + r * 0.1, py - r * 0.2), shade(color, 1.2) + (255,), OUTLINE, 0.6)
    cv.circle(px + r * 0.3, py + r * 0.25, 2.0, (255, 80, 60, 255), OUTLINE, 0.5)
    return _finish(cv)


# ---------------------------------------------------------------- boss 2: gunship

B2 = (98, 116, 70)


def boss2_base():
    w, h = 70, 253
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    # tail boom and tail rotor at the top, cabin and nose at the bottom
    cv.poly([(cx - 5, 10), (cx + 5, 10), (cx + 7, 120), (cx - 7, 120)], shade(B2, 0.85) + (255,))
    cv.poly([(cx - 26, 14), (cx + 26, 14), (cx + 26, 24), (cx - 26, 24)], shade(B2, 0.8) + (255,))
    cv.rect((cx + 6, 2, cx + 10, 34), (60, 60, 60, 255), OUTLINE, 0.8)
    _plate(cv, [(cx - 20, 100), (cx + 20, 100), (cx + 28, 170), (cx + 24, 214), (cx + 12, 246), (cx - 12, 246),
                (cx - 24, 214), (cx - 28, 170)], B2)
    # stub wings where the wing guns hang
    cv.rect((cx - 34, 176, cx + 34, 192), shade(B2, 0.7) + (255,), OUTLINE, 1.2, radius=3)
    _canopy(cv, (cx - 11, 212, cx + 11, 242))
    _engine(cv, cx - 13, 125, 8, B2)
    _engine(cv, cx + 13, 125, 8, B2)
    _hatch_lights(cv, [(cx, 104), (cx - 22, 184), (cx + 22, 184)])
    cv.circle(cx, h - 155, 7, (70, 70, 74, 255), OUTLINE, 1.0)
    return _finish(cv)


def boss2_propeller():
    n = 200
    cv = Canvas(n, n, 2)
    c = n / 2.0
    cv.circle(c, c, c - 2, (30, 30, 30, 36), None)
    for k in range(5):
        a = math.radians(k * 72 + 10)
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa, ca
        r0, r1, wd = 6.0, c - 3, 6.0
        pts = [(c + ca * r0 + px * wd, c + sa * r0 + py * wd), (c + ca * r1 + px * wd * 0.8, c + sa * r1 + py * wd * 0.8),
               (c + ca * r1 - px * wd * 0.8, c + sa * r1 - py * wd * 0.8), (c + ca * r0 - px * wd, c + sa * r0 - py * wd)]
        cv.poly(pts, (56, 58, 60, 230), OUTLINE, 0.8)
        tip = (c + ca * (r1 - 6), c + sa * (r1 - 6))
        cv.circle(tip[0], tip[1], 2.6, (240, 200, 60, 255), None)
    cv.circle(c, c, 10, (96, 98, 100, 255), OUTLINE, 1.0)
    return cv.result()


def boss2_wing_gun(side):
    """A gun pod under a stub wing; side -1 left, 1 right (as seen on screen)."""
    w, h = 26, 64
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    _plate(cv, [(cx - 10, 4), (cx + 10, 4), (cx + 12, 40), (cx + 6, 52), (cx - 6, 52), (cx - 12, 40)], shade(B2, 0.9),
           rivets=False, inset=3)
    _barrel(cv, cx + side * 3, 40, h - 1, 2.2, B2)
    _barrel(cv, cx - side * 4, 44, h - 5, 1.8, B2)
    return _finish(cv)


def boss2_flying_wing(side):
    """A wing gun that flies free and spins."""
    w, h = 70, 44
    cv = Canvas(w, h, 4)
    cx, cy = w / 2.0, h / 2.0
    col = shade(B2, 1.05)
    cv.poly([(cx - 33, cy - 4), (cx - 6, cy - 12), (cx + 6, cy - 12), (cx + 33, cy - 4), (cx + 33, cy + 4),
             (cx + 6, cy + 12), (cx - 6, cy + 12), (cx - 33, cy + 4)], col + (255,), OUTLINE, 1.2)
    cv.poly([(cx - 30, cy - 2), (cx, cy - 9), (cx + 30, cy - 2)], shade(col, 1.2) + (255,), None)
    for sx in (-1, 1):
        cv.rect((cx + sx * 26 - 2, cy - 2, cx + sx * 26 + 2, cy + 14), (60, 60, 60, 255), OUTLINE, 0.7)
    _engine(cv, cx, cy, 8, B2)
    _hatch_lights(cv, [(cx + side * 18, cy)])
    return _finish(cv)


# ---------------------------------------------------------------- boss 3: flying fortress

B3 = (112, 124, 140)


def boss3_base():
    w, h = 525, 429
    cv = Canvas(w, h, 2)
    cx = w / 2.0
    # spars that join the parts; mostly hidden under them
    cv.rect((60, 130, w - 60, 180), shade(B3, 0.6) + (255,), OUTLINE, 1.4, radius=6)
    cv.rect((cx - 40, 60, cx + 40, 380), shade(B3, 0.6) + (255,), OUTLINE, 1.4, radius=6)
    return _finish(cv)


def boss3_body(n):
    if n == 1:      # central hull with the bridge
        w, h = 210, 292
        cv = Canvas(w, h, 2)
        cx = w / 2.0
        _plate(cv, [(cx - 60, 6), (cx + 60, 6), (cx + 100, 70), (cx + 100, 220), (cx + 70, 286), (cx - 70, 286),
                    (cx - 100, 200), (cx - 100, 70)], B3)
        _plate(cv, [(cx - 42, 50), (cx + 42, 50), (cx + 54, 150), (cx + 30, 200), (cx - 30, 200), (cx - 54, 150)],
               shade(B3, 1.08))
        _canopy(cv, (cx - 22, 150, cx + 22, 190))
        for x in (cx - 70, cx + 70):
            _engine(cv, x, 40, 16, B3)
        _hatch_lights(cv, [(cx - 80, 130), (cx + 80, 130), (cx, 30)])
        return _finish(cv)
    if n in (2, 3):  # wings with two engines each; 2 is the left one on screen
        w, h = 230, 160
        side = -1 if n == 2 else 1
        cv = Canvas(w, h, 2)
        inner_x = w if side < 0 else 0
        outer_x = 0 if side < 0 else w
        pts = [(inner_x, 24), (outer_x + side * -8, 56), (outer_x, 96), (outer_x + side * -26, 126), (inner_x, 138)]
        _plate(cv, pts, shade(B3, 0.96))
        for ex in (0.35, 0.68):
            x = inner_x + (outer_x - inner_x) * ex
            _engine(cv, x, 84, 20, B3)
            _barrel(cv, x, 100, 152, 3.0, B3)
        _hatch_lights(cv, [(outer_x + side * -18, 90)])
        return _finish(cv)
    # n == 4: the nose with the fan gun, facing down
    w, h = 180, 156
    cv = Canvas(w, h, 2)
    cx = w / 2.0
    _plate(cv, [(cx - 60, 4), (cx + 60, 4), (cx + 84, 70), (cx + 50, 140), (cx - 50, 140), (cx - 84, 70)], shade(B3, 1.04))
    for dx in (-36, -18, 0, 18, 36):
        _barrel(cv, cx + dx, 114, 152, 2.6, B3)
    cv.circle(cx, 90, 22, shade(B3, 0.7) + (255,), OUTLINE, 1.2)
    _canopy(cv, (cx - 10, 78, cx + 10, 102), (240, 120, 80))
    return _finish(cv)


# ---------------------------------------------------------------- boss 4: fortress

B4 = (150, 120, 86)


def boss4_base():
    w, h = 404, 290
    cv = Canvas(w, h, 2)
    cv.rect((30, 90, w - 30, 200), shade(B4, 0.6) + (255,), OUTLINE, 1.4, radius=10)
    return _finish(cv)


def boss4_body(n):
    if n == 1:      # upper deck with the command tower
        w, h = 290, 160
        cv = Canvas(w, h, 2)
        cx = w / 2.0
        _plate(cv, [(20, 10), (w - 20, 10), (w - 4, 60), (w - 20, h - 8), (20, h - 8), (4, 60)], B4)
        cv.rect((cx - 50, 40, cx + 50, 120), shade(B4, 1.1) + (255,), OUTLINE, 1.2, radius=8)
        _canopy(cv, (cx - 30, 70, cx + 30, 100), (120, 210, 240))
        for x in (50, w - 50):
            _engine(cv, x, 60, 20, B4)
        _hatch_lights(cv, [(cx - 60, 30), (cx + 60, 30), (cx - 60, 140), (cx + 60, 140)])
        return _finish(cv)
    if n == 2:      # lower hull with the launch bay
        w, h = 230, 150
        cv = Canvas(w, h, 2)
        cx = w / 2.0
        _plate(cv, [(10, 4), (w - 10, 4), (w - 2, 70), (w - 30, h - 6), (30, h - 6), (2, 70)], shade(B4, 0.95))
        cv.rect((cx - 40, 54, cx + 40, 104), (54, 50, 46, 255), OUTLINE, 1.2, radius=4)
        for k in range(4):
            cv.line([(cx - 36, 62 + k * 11), (cx + 36, 62 + k * 11)], (240, 190, 40, 255), 1.6)
        return _finish(cv)
    # n == 3: a side gun, used three times
    return turret(74, 74, 0.6, shade(B4, 1.05), twin=True)


# ---------------------------------------------------------------- boss 5: battle cruiser

B5 = (150, 70, 64)


def boss5_base():
    w, h = 400, 283
    cv = Canvas(w, h, 2)
    cv.rect((40, 80, w - 40, 200), shade(B5, 0.6) + (255,), OUTLINE, 1.4, radius=10)
    return _finish(cv)


def boss5_body(n):
    if n == 1:
        w, h = 210, 190
        cv = Canvas(w, h, 2)
        cx = w / 2.0
        _plate(cv, [(cx - 60, 4), (cx + 60, 4), (cx + 102, 60), (cx + 90, 150), (cx + 50, 186), (cx - 50, 186),
                    (cx - 90, 150), (cx - 102, 60)], B5)
        cv.circle(cx, h * 0.5, 40, shade(B5, 0.7) + (255,), OUTLINE, 1.4)   # turret ring
        _hatch_lights(cv, [(cx - 70, 40), (cx + 70, 40), (cx - 64, 160), (cx + 64, 160)])
        for x in (cx - 60, cx + 60):
            cv.rect((x - 10, 90, x + 10, 130), shade(B5, 1.15) + (255,), OUTLINE, 1.0, radius=3)
        return _finish(cv)
    if n in (2, 3):  # rocket pods on the wings
        w, h = 150, 140
        side = -1 if n == 2 else 1
        cv = Canvas(w, h, 2)
        inner_x = w if side < 0 else 0
        outer_x = 0 if side < 0 else w
        _plate(cv, [(inner_x, 14), (outer_x + side * -10, 30), (outer_x, 90), (outer_x + side * -30, 130), (inner_x, 120)],
               shade(B5, 0.95))
        for k in range(3):
            for j in range(2):
                x = inner_x + (outer_x - inner_x) * (0.3 + 0.2 * k)
                y = 40 + j * 34
                cv.rect((x - 8, y, x + 8, y + 26), (60, 58, 56, 255), OUTLINE, 0.9, radius=2)
                cv.circle(x, y + 6, 3.4, (230, 60, 40, 255), OUTLINE, 0.6)
        return _finish(cv)
    # n == 4: the bow gun
    w, h = 160, 64
    cv = Canvas(w, h, 2)
    cx = w / 2.0
    _plate(cv, [(10, 4), (w - 10, 4), (w - 30, 44), (cx + 20, h - 4), (cx - 20, h - 4), (30, 44)], shade(B5, 1.05))
    _barrel(cv, cx, 20, h - 1, 4.0, B5)
    return _finish(cv)


# ---------------------------------------------------------------- boss 6: heavy gunship

B6 = (84, 92, 104)


def boss6_base():
    w, h = 400, 275
    cv = Canvas(w, h, 2)
    cv.rect((30, 70, w - 30, 200), shade(B6, 0.6) + (255,), OUTLINE, 1.4, radius=10)
    return _finish(cv)


def boss6_body(n):
    if n == 1:
        w, h = 220, 210
        cv = Canvas(w, h, 2)
        cx = w / 2.0
        _plate(cv, [(cx - 70, 4), (cx + 70, 4), (cx + 108, 70), (cx + 100, 160), (cx + 60, 206), (cx - 60, 206),
                    (cx - 100, 160), (cx - 108, 70)], B6)
        _plate(cv, [(cx - 36, 20), (cx + 36, 20), (cx + 44, 80), (cx - 44, 80)], shade(B6, 1.15))
        _canopy(cv, (cx - 20, 36, cx + 20, 66), (120, 230, 200))
        _hatch_lights(cv, [(cx - 80, 100), (cx + 80, 100), (cx, 190)])
        return _finish(cv)
    if n in (2, 3):
        w, h = 150, 140
        side = -1 if n == 2 else 1
        cv = Canvas(w, h, 2)
        inner_x = w if side < 0 else 0
        outer_x = 0 if side < 0 else w
        _plate(cv, [(inner_x, 20), (outer_x + side * -14, 10), (outer_x, 70), (outer_x + side * -20, 132), (inner_x, 110)],
               shade(B6, 0.95))
        x = inner_x + (outer_x - inner_x) * 0.5
        _engine(cv, x, 62, 26, B6)
        return _finish(cv)
    # n == 4: the twin gun mounts under the turrets, used twice
    w, h = 84, 84
    cv = Canvas(w, h, 2)
    c = w / 2.0
    _plate(cv, [(12, 4), (w - 12, 4), (w - 4, 42), (w - 16, h - 4), (16, h - 4), (4, 42)], shade(B6, 1.05))
    for dx in (-14, 14):
        _barrel(cv, c + dx, 50, h - 1, 3.0, B6)
    return _finish(cv)


# ---------------------------------------------------------------- boss 7: carrier and drones

B7 = (66, 84, 118)


def boss7_base():
    w, h = 440, 352
    cv = Canvas(w, h, 2)
    cx = w / 2.0
    _plate(cv, [(cx - 120, 4), (cx + 120, 4), (w - 6, 80), (w - 6, 260), (cx + 150, h - 6), (cx - 150, h - 6),
                (6, 260), (6, 80)], B7, inset=6)
    # flight deck with the drone pads
    cv.rect((cx - 180, 86, cx + 180, 150), shade(B7, 0.7) + (255,), OUTLINE, 1.2, radius=6)
    # pads under the five drones, which start from here
    for fx, fy in ((-0.35, 0.15), (-0.15, 0.15), (0.15, 0.15), (0.35, 0.15), (0.0, 0.165)):
        cv.circle(cx + fx * w, h / 2.0 - fy * h, 18, shade(B7, 0.55) + (255,), (240, 200, 60, 255), 1.6)
    cv.rect((cx - 60, 190, cx + 60, 300), shade(B7, 1.1) + (255,), OUTLINE, 1.2, radius=8)
    _canopy(cv, (cx - 30, 210, cx + 30, 250), (120, 210, 250))
    for x in (60, w - 60):
        _engine(cv, x, 200, 30, B7)
    _hatch_lights(cv, [(30, 90), (w - 30, 90), (cx - 130, 320), (cx + 130, 320)])
    return _finish(cv)


def boss7_core_gun():
    return turret(90, 90, 0.6, shade(B7, 1.2), twin=True)


def boss7_drone():
    """27 x 50, pivot at 0.76 of the height from the bottom, twin barrels 38 below it."""
    w, h = 27, 50
    cv = Canvas(w, h, 6)
    px, py = w / 2.0, h * 0.24
    for dx in (-5, 5):
        cv.rect((px + dx - 1.5, py, px + dx + 1.5, h - 0.5), (70, 74, 80, 255), OUTLINE, 0.6)
    cv.poly([(px - 12, py - 8), (px + 12, py - 8), (px + 12, py + 8), (px + 6, py + 16), (px - 6, py + 16),
             (px - 12, py + 8)], shade(B7, 1.25) + (255,), OUTLINE, 0.9)
    cv.circle(px, py + 2, 5, (240, 90, 60, 255), OUTLINE, 0.6)
    cv.circle(px - 1.2, py + 0.8, 1.6, (255, 230, 200, 255), None)
    return _finish(cv)


# ---------------------------------------------------------------- table

def _pair(name, paint, *args):
    return [(name + "_01.png", lambda: paint(*args)),
            (name + "_02.png", lambda: damaged(paint(*args), name))]


def table(boss):
    """The frames of one boss as (frame name, painter)."""
    p = "Boss%02d_" % boss
    if boss == 2:
        return [(p + "Base.png", boss2_base), (p + "Propeller.png", boss2_propeller),
                *_pair(p + "WL02", boss2_wing_gun, -1), *_pair(p + "WR02", boss2_wing_gun, 1),
                *_pair(p + "WL01", boss2_flying_wing, -1), *_pair(p + "WR01", boss2_flying_wing, 1)]
    if boss == 3:
        return [(p + "Base.png", boss3_base)] + [e for n in (1, 2, 3, 4) for e in _pair(p + "Body%02d" % n, boss3_body, n)]
    if boss == 4:
        return [(p + "Base.png", boss4_base)] + [e for n in (1, 2, 3) for e in _pair(p + "Body%02d" % n, boss4_body, n)]
    if boss == 5:
        return ([(p + "Base.png", boss5_base)] + [e for n in (1, 2, 3, 4) for e in _pair(p + "Body%02d" % n, boss5_body, n)]
                + _pair(p + "Gun01", turret, 50, 84, 0.7, shade(B5, 1.15)))
    if boss == 6:
        return ([(p + "Base.png", boss6_base)] + [e for n in (1, 2, 3, 4) for e in _pair(p + "Body%02d" % n, boss6_body, n)]
                + _pair(p + "Gun01", turret, 40, 80, 0.755, shade(B6, 1.2)))
    if boss == 7:
        return [(p + "Base.png", boss7_base), *_pair(p + "Gun01", boss7_drone), *_pair(p + "Gun02", boss7_core_gun)]
    raise KeyError(boss)


# Where the game puts each part (share of the content size, y up), for the
# preview sheet that checks the parts join up.
LAYOUT = {
    3: ((525, 429), [("Body02", 0.22, 0.66), ("Body03", 0.78, 0.66), ("Body01", 0.5, 0.627), ("Body04", 0.5, 0.127)]),
    4: ((404, 290), [("Body01", 0.5, 0.703), ("Body02", 0.5, 0.203), ("Body03", 0.094, 0.6), ("Body03", 0.906, 0.6),
                     ("Body03", 0.5, 0.062)]),
    5: ((400, 283), [("Body02", 0.235, 0.623), ("Body03", 0.765, 0.623), ("Body01", 0.5, 0.503), ("Body04", 0.5, 0.095)]),
    6: ((400, 275), [("Body02", 0.195, 0.633), ("Body03", 0.805, 0.633), ("Body01", 0.5, 0.5), ("Body04", 0.355, 0.287),
                     ("Body04", 0.645, 0.287)]),
}


def preview(boss, damaged_parts=()):
    """The whole boss assembled as the game places its parts."""
    (cw, ch), parts = LAYOUT[boss]
    frames = dict((n, f) for n, f in table(boss))
    img = blank(cw + 80, ch + 80)
    for part, fx, fy in parts:
        suffix = "_02.png" if part in damaged_parts else "_01.png"
        pic = frames["Boss%02d_%s%s" % (boss, part, suffix)]()
        x = 40 + fx * cw - pic.width / 2.0
        y = 40 + (1 - fy) * ch - pic.height / 2.0
        img.alpha_composite(pic, (int(x), int(y)))
    return img
