"""Aircraft seen from above: the six player fighters (nose up), the enemy
aircraft (nose down), helicopters, mines and the ground shadows.

Each aircraft is a small 3-D model of flat polygons. A bank frame rolls the
model about its length and projects it straight down, so a banked frame
shows the raised wing shorter, the canopy and fin shifted to the low side
and the faces lit by a light from the top left of the screen.
"""

import math

from paint import Canvas, OUTLINE, add_outline, blank, shade, silhouette, with_alpha

# Bank frames per fighter; the middle one (5th) flies level, lower numbers
# roll left, higher numbers roll right.
FIGHTER_FRAMES = 9
# Enemy aircraft use the same count; their flight paths show the frame three
# steps from the middle for banked flight.
ENEMY_FRAMES = 9
BANK_STEP_DEG = 14.0
MINE_FRAMES = 8

FIGHTER_CANVAS = (64, 64)   # player fighter pictures (its hit box is 25 x 27.5)
ENEMY_CANVAS = (64, 60)     # small enemy aircraft (their hit box is 84 x 67)
LAYER_CANVAS = (84, 66)     # mine layer
HEAVY_CANVAS = (80, 66)     # heavy aircraft, shown at 1.5 times size
HELI_BODY = (38, 96)        # helicopter body, equal to its hit box
ROTOR_SIZE = 92             # helicopter rotor disc
MINE_SIZE = 32

LIGHT = (-0.38, 0.42, 0.82)
_ln = math.sqrt(sum(c * c for c in LIGHT))
LIGHT = tuple(c / _ln for c in LIGHT)


class Part:
    def __init__(self, pts, color, bias=0.0, outline=True, kind="face"):
        self.pts = pts            # [(x, y, z)] in model units, y towards the nose
        self.color = color
        self.bias = bias          # nudges the drawing order
        self.outline = outline
        self.kind = kind


def mirror_x(pts):
    return [(-x, y, z) for x, y, z in reversed(pts)]


def flat(pts2, z, color, bias=0.0, outline=True):
    return Part([(x, y, z) for x, y in pts2], color, bias, outline)


def sym_body(half, z, color, bias=0.0):
    """A body outline given from the nose to the tail on the right side."""
    right = [(x, y, z) for x, y in half]
    left = [(-x, y, z) for x, y in reversed(half) if x != 0]
    return Part(right + left, color, bias)


def wing_pair(half, color, z0=1.0, dihedral=0.22, bias=0.0):
    right = Part([(x, y, z0 + dihedral * abs(x)) for x, y in half], color, bias)
    left = Part(mirror_x([(x, y, z0 + dihedral * abs(x)) for x, y in half]), color, bias)
    return [left, right]


def fin(pts_yz, color, x=0.0, bias=2.0):
    return Part([(x, y, z) for y, z in pts_yz], color, bias, kind="fin")


class Model:
    def __init__(self, parts, details=None):
        self.parts = parts
        self.details = details or []   # extra drawing, called with (canvas, project, theta)


def _rot(p, theta):
    x, y, z = p
    c, s = math.cos(theta), math.sin(theta)
    return (x * c + z * s, y, -x * s + z * c)


def _normal(pts):
    nx = ny = nz = 0.0
    n = len(pts)
    for i in range(n):
        x1, y1, z1 = pts[i]
        x2, y2, z2 = pts[(i + 1) % n]
        nx += (y1 - y2) * (z1 + z2)
        ny += (z1 - z2) * (x1 + x2)
        nz += (x1 - x2) * (y1 + y2)
    ln = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
    return nx / ln, ny / ln, nz / ln


def render(model, size, theta_deg, nose_down=False, scale=1.0, s=4):
    """Draw the model rolled by theta (positive: right wing down)."""
    w, h = size
    cv = Canvas(w, h, s)
    th = math.radians(theta_deg)
    cx, cy = w / 2.0, h / 2.0
    flip = -1.0 if nose_down else 1.0

    def project(p):
        x, y, z = _rot((p[0] * scale, p[1] * scale * flip, p[2] * scale), th)
        return (cx + x, cy - y)

    faces = []
    for part in model.parts:
        pts = [(p[0], p[1] * flip, p[2]) for p in part.pts]
        rp = [_rot(p, th) for p in pts]
        depth = sum(p[2] for p in rp) / len(rp) + part.bias
        faces.append((depth, part, rp))
    faces.sort(key=lambda f: f[0])
    for _, part, rp in faces:
        n = _normal(rp)
        if part.kind == "fin":
            lit = abs(n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2])
            f = 0.55 + 0.5 * lit
            width_seen = max(p[0] for p in rp) - min(p[0] for p in rp)
            pts2 = [(cx + p[0] * scale, cy - p[1] * scale) for p in rp]
            if width_seen * scale < 0.8:
                ys = [p[1] for p in pts2]
                x = sum(p[0] for p in pts2) / len(pts2)
                cv.line([(x, min(ys)), (x, max(ys))], OUTLINE, 1.2)
                continue
        else:
            if n[2] < 0:
                n = (-n[0], -n[1], -n[2])
            lit = max(0.0, n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2])
            f = 0.66 + 0.44 * lit
        col = shade(part.color, f)
        pts2 = [(cx + p[0] * scale, cy - p[1] * scale) for p in rp]
        cv.poly(pts2, with_alpha(col, 255), OUTLINE if part.outline else None, 0.9)
    for det in model.details:
        det(cv, project, th)
    return add_outline(cv.result())


def bank_series(model, size, count, nose_down=False, scale=1.0):
    mid = count // 2
    return [render(model, size, (i - mid) * BANK_STEP_DEG, nose_down, scale) for i in range(count)]


# ---------------------------------------------------------------- details

def canopy(y0, y1, half_w, z=5.0, color=(120, 200, 240)):
    yc = (y0 + y1) / 2.0
    pts = [(0, y1), (half_w * 0.8, y1 - (y1 - y0) * 0.2), (half_w, yc), (half_w * 0.8, y0 + (y1 - y0) * 0.2),
           (0, y0), (-half_w * 0.8, y0 + (y1 - y0) * 0.2), (-half_w, yc), (-half_w * 0.8, y1 - (y1 - y0) * 0.2)]
    return flat(pts, z, color, bias=3.0)


def glint(y, z=5.4):
    """A white highlight on a canopy."""
    def draw(cv, project, th):
        a = project((-1.0, y + 1.5, z))
        b = project((-0.3, y - 1.5, z))
        cv.line([a, b], (255, 255, 255, 230), 1.0)
    return draw


def stripe_pair(y0, y1, x0, x1, z, color):
    right = flat([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], z, color, bias=0.4, outline=False)
    left = flat([(-x1, y0), (-x0, y0), (-x0, y1), (-x1, y1)], z, color, bias=0.4, outline=False)
    return [left, right]


def roundel(x, y, z, r, c1, c2):
    def draw(cv, project, th):
        for sx in (-1, 1):
            px, py = project((sx * x, y, z + 0.3 * abs(x) / 6.0))
            rx = r * max(0.35, math.cos(th))
            cv.ellipse((px - rx, py - r, px + rx, py + r), c1 + (255,), OUTLINE, 0.6)
            cv.ellipse((px - rx * 0.45, py - r * 0.45, px + rx * 0.45, py + r * 0.45), c2 + (255,), None)
    return draw


def exhaust(ys, xs, z=1.0):
    """Engine glow at the tail."""
    def draw(cv, project, th):
        for x in xs:
            px, py = project((x, ys, z))
            cv.ellipse((px - 2.2, py - 1.4, px + 2.2, py + 2.6), (255, 190, 80, 255), OUTLINE, 0.6)
            cv.ellipse((px - 1.1, py - 0.5, px + 1.1, py + 1.5), (255, 250, 210, 255), None)
    return draw


# ---------------------------------------------------------------- fighters

def fighter_model(n):
    """Player fighter number n (1 to 6), nose up."""
    if n == 1:   # swept-wing twin-gun fighter
        body = (95, 125, 175)
        parts = [sym_body([(0, 30), (2.6, 25), (4.4, 15), (5, 2), (5, -18), (4, -26), (0, -27.5)], 3.0, body)]
        parts += wing_pair([(4.5, 8), (27, -7), (27, -12.5), (5, -10)], shade(body, 0.92))
        parts += wing_pair([(4.2, -17), (13, -24), (13, -27), (4, -26)], shade(body, 0.92), z0=1.5)
        parts += stripe_pair(-9.5, -7.5, 16, 26, 1.0 + 0.22 * 20, (200, 60, 50))
        parts.append(canopy(5, 20, 2.6))
        parts.append(fin([(-13, 3), (-25, 12), (-27.5, 12), (-27, 3)], shade(body, 0.85)))
        det = [glint(15), exhaust(-27.8, [0]), roundel(18, -8.5, 1.0, 2.2, (240, 240, 240), (40, 80, 160))]
    elif n == 2:  # forward-swept wings, weaving gun
        body = (95, 150, 95)
        parts = [sym_body([(0, 29), (2.8, 24), (4.6, 12), (5, -4), (4.6, -20), (3, -27), (0, -27.5)], 3.0, body)]
        parts += wing_pair([(4.6, -4), (25, 6), (27, 3), (26, -1), (4.8, -12)], shade(body, 0.9), dihedral=0.18)
        parts += wing_pair([(4.5, 14), (10, 11), (10, 9), (4.5, 9)], shade(body, 1.05), z0=2.5)
        parts += wing_pair([(4.2, -19), (12, -25), (12, -27.5), (3.5, -26)], shade(body, 0.9), z0=1.5)
        parts.append(canopy(6, 21, 2.7, color=(230, 200, 90)))
        parts.append(fin([(-15, 3), (-25, 11), (-27.5, 11), (-27, 3)], shade(body, 0.8)))
        det = [glint(16), exhaust(-27.8, [0]), roundel(19, 3.5, 1.0, 2.0, (250, 230, 90), (60, 110, 60))]
    elif n == 3:  # delta, laser
        body = (225, 225, 232)
        trim = (205, 55, 55)
        parts = [sym_body([(0, 31), (2.5, 24), (4, 12), (4.5, -14), (3.6, -26), (0, -27.5)], 3.0, body)]
        parts += wing_pair([(4, 14), (27, -20), (27, -24), (4, -24)], shade(body, 0.95), dihedral=0.12)
        parts += stripe_pair(-24, -20, 14, 27, 1.0 + 0.12 * 20, trim)
        parts.append(flat([(0, 31), (1.4, 27), (-1.4, 27)], 3.3, trim, bias=2.5))
        parts.append(canopy(4, 19, 2.4, color=(90, 170, 230)))
        parts.append(fin([(-10, 3), (-24, 13), (-27, 13), (-27, 3)], trim))
        det = [glint(14), exhaust(-27.6, [0])]
    elif n == 4:  # twin engine heavy fighter, crescent gun
        body = (190, 162, 112)
        parts = []
        parts += wing_pair([(5, 6), (28, -5), (28, -10), (6, -12)], shade(body, 0.9), dihedral=0.15)
        parts += wing_pair([(5, -17), (15, -22), (15, -26), (5, -26)], shade(body, 0.9), z0=1.6)
        for sx in (-1, 1):
            parts.append(Part([(sx * x, y, 3.0) for x, y in
                               ([(3, 18), (7, 16), (8, -26), (3.5, -26)] if sx > 0 else
                                [(3.5, -26), (8, -26), (7, 16), (3, 18)])], shade(body, 1.02), 0.5))
        parts.append(sym_body([(0, 30), (2.4, 25), (3.6, 14), (3.6, -6), (2, -12), (0, -13)], 3.6, body, bias=1.0))
        parts.append(canopy(8, 21, 2.2, z=6.0, color=(110, 190, 230)))
        parts.append(fin([(-14, 3), (-24, 12), (-27, 12), (-26.5, 3)], shade(body, 0.8), x=-6.0))
        parts.append(fin([(-14, 3), (-24, 12), (-27, 12), (-26.5, 3)], shade(body, 0.8), x=6.0))
        det = [glint(17, 6.3), exhaust(-26.5, [-5.5, 5.5])]
    elif n == 5:  # canard delta, sweeping fan
        body = (62, 84, 158)
        acc = (240, 200, 60)
        parts = [sym_body([(0, 31), (2.6, 25), (4.4, 14), (5, -8), (4.4, -24), (2.8, -27), (0, -27.5)], 3.0, body)]
        parts += wing_pair([(4.6, 4), (24, -19), (25, -25), (4.4, -24)], shade(body, 0.95), dihedral=0.14)
        parts += wing_pair([(4.3, 17), (11, 11), (11, 8.5), (4.5, 9.5)], shade(body, 1.1), z0=2.4)
        parts += stripe_pair(-23, -19.5, 12, 24.5, 1.0 + 0.14 * 18, acc)
        parts.append(canopy(6, 21, 2.6, color=(240, 190, 80)))
        parts.append(fin([(-10, 3), (-24, 12), (-27, 12), (-27, 3)], acc))
        det = [glint(16), exhaust(-27.8, [0])]
    else:        # flying wing, spread gun
        body = (110, 98, 142)
        light = (100, 235, 240)
        parts = [flat([(0, 28), (8, 18), (29, -4), (29, -9), (21, -9), (15, -15), (8, -10), (0, -16),
                       (-8, -10), (-15, -15), (-21, -9), (-29, -9), (-29, -4), (-8, 18)], 2.0, body)]
        parts.append(sym_body([(0, 28), (3.6, 20), (5.6, 6), (5.2, -8), (0, -12)], 3.8, shade(body, 1.08), bias=0.5))
        parts.append(canopy(8, 20, 2.6, z=6.0, color=light))
        parts.append(fin([(-4, 3), (-10, 9), (-12, 9), (-12, 3)], shade(body, 0.8), x=-9.0))
        parts.append(fin([(-4, 3), (-10, 9), (-12, 9), (-12, 3)], shade(body, 0.8), x=9.0))
        parts += stripe_pair(-8, -6.5, 22, 28.5, 2.2, light)
        det = [glint(16, 6.3), exhaust(-11, [-4, 4], z=3.5)]
    return Model(parts, det)


def fighter_frames(n):
    return bank_series(fighter_model(n), FIGHTER_CANVAS, FIGHTER_FRAMES)


# ---------------------------------------------------------------- enemies

def enemy_model(image):
    """Enemy aircraft by picture number 1 to 6, modelled nose up (drawn nose down)."""
    if image == 1:   # light fighter, straight wings
        body = (190, 62, 52)
        parts = [sym_body([(0, 26), (2.6, 21), (4.2, 10), (4.4, -16), (3, -23), (0, -24)], 3.0, body)]
        parts += wing_pair([(4, 6), (24, 4), (25, -2), (4, -4)], shade(body, 0.9))
        parts += wing_pair([(3.5, -16), (12, -18), (12, -22), (3, -22)], shade(body, 0.9), z0=1.5)
        parts.append(canopy(4, 16, 2.4, color=(240, 220, 120)))
        parts.append(fin([(-12, 3), (-22, 10), (-24, 10), (-24, 3)], shade(body, 0.8)))
        det = [roundel(16, 1.2, 1.0, 2.0, (30, 30, 30), (240, 220, 60))]
        return Model(parts, det), ENEMY_CANVAS
    if image == 2:   # swept-wing interceptor
        body = (104, 116, 72)
        parts = [sym_body([(0, 27), (2.6, 21), (4.2, 9), (4.4, -16), (3.2, -24), (0, -24.5)], 3.0, body)]
        parts += wing_pair([(4.2, 8), (25, -10), (25, -14), (4.4, -9)], shade(body, 0.92))
        parts += wing_pair([(3.8, -16), (12, -23), (12, -25), (3, -24)], shade(body, 0.92), z0=1.5)
        parts.append(canopy(4, 17, 2.4, color=(150, 210, 230)))
        parts.append(fin([(-12, 3), (-22, 10), (-24.5, 10), (-24, 3)], shade(body, 0.8)))
        det = [roundel(15, -4.5, 1.0, 2.0, (200, 40, 40), (250, 250, 250))]
        return Model(parts, det), ENEMY_CANVAS
    if image == 3:   # dark delta
        body = (74, 74, 86)
        trim = (230, 150, 40)
        parts = [sym_body([(0, 28), (2.4, 21), (3.8, 8), (4.2, -14), (3, -23), (0, -24)], 3.0, body)]
        parts += wing_pair([(3.8, 12), (25, -18), (25, -22), (3.8, -22)], shade(body, 0.95), dihedral=0.12)
        parts += stripe_pair(-22, -18.5, 14, 25, 1.0 + 0.12 * 20, trim)
        parts.append(canopy(3, 16, 2.2, color=(230, 80, 60)))
        parts.append(fin([(-9, 3), (-21, 11), (-24, 11), (-24, 3)], trim))
        return Model(parts, []), ENEMY_CANVAS
    if image == 4:   # twin-boom fighter
        body = (214, 134, 52)
        parts = []
        parts += wing_pair([(3, 6), (26, 2), (26, -4), (3, -5)], shade(body, 0.92))
        for sx in (-1, 1):
            pts = [(8, 12), (11, 12), (11, -22), (8, -22)]
            pts = [(sx * x, y, 2.5) for x, y in pts]
            parts.append(Part(pts if sx > 0 else list(reversed(pts)), shade(body, 1.0), 0.5))
        parts.append(flat([(-11, -19), (11, -19), (11, -23), (-11, -23)], 2.0, shade(body, 0.9)))
        parts.append(sym_body([(0, 24), (3, 19), (4.2, 8), (4, -9), (0, -11)], 3.4, body, bias=1.0))
        parts.append(canopy(6, 17, 2.4, z=5.6, color=(120, 200, 230)))
        parts.append(fin([(-14, 3), (-21, 9), (-23, 9), (-23, 3)], shade(body, 0.8), x=-9.5))
        parts.append(fin([(-14, 3), (-21, 9), (-23, 9), (-23, 3)], shade(body, 0.8), x=9.5))
        return Model(parts, []), ENEMY_CANVAS
    if image == 5:   # mine layer: slow four-engine transport
        body = (150, 152, 138)
        parts = [sym_body([(0, 28), (4, 24), (6.5, 14), (7, -16), (5, -25), (0, -27)], 3.0, body)]
        parts += wing_pair([(6.5, 10), (40, 6), (41, 0), (6.5, -2)], shade(body, 0.92), dihedral=0.1)
        for x in (14, 26):
            for sx in (-1, 1):
                pts = [(sx * (x - 2.6), 14, 2.6), (sx * (x + 2.6), 14, 2.6), (sx * (x + 2.4), -3, 2.6),
                       (sx * (x - 2.4), -3, 2.6)]
                parts.append(Part(pts if sx > 0 else list(reversed(pts)), shade(body, 1.05), 1.2))
        parts += wing_pair([(5, -17), (16, -20), (16, -25), (4.5, -24)], shade(body, 0.92), z0=1.5)
        parts.append(flat([(0, 25), (3, 22), (3, 18), (-3, 18), (-3, 22)], 5.0, (120, 190, 220), bias=2))
        parts.append(fin([(-13, 3), (-24, 12), (-27, 12), (-27, 3)], shade(body, 0.8)))

        def props(cv, project, th):
            for x in (14, 26):
                for sx in (-1, 1):
                    px, py = project((sx * x, 15, 3.0))
                    cv.ellipse((px - 4.5, py - 1.2, px + 4.5, py + 1.2), (60, 60, 60, 170), None)
        det = [props, roundel(33, 3, 1.0, 2.4, (200, 40, 40), (250, 250, 250))]
        return Model(parts, det), LAYER_CANVAS
    # image 6: heavy bomber
    body = (124, 88, 96)
    parts = [sym_body([(0, 30), (4.5, 25), (6.5, 14), (7, -18), (5, -28), (0, -30)], 3.0, body)]
    parts += wing_pair([(6.5, 12), (38, -6), (38, -12), (6.5, -6)], shade(body, 0.92), dihedral=0.12)
    for x in (15, 26):
        for sx in (-1, 1):
            pts = [(sx * (x - 2.8), 10 - (x - 15) * 0.5, 2.8), (sx * (x + 2.8), 10 - (x - 15) * 0.5, 2.8),
                   (sx * (x + 2.4), -8 - (x - 15) * 0.4, 2.8), (sx * (x - 2.4), -8 - (x - 15) * 0.4, 2.8)]
            parts.append(Part(pts if sx > 0 else list(reversed(pts)), shade(body, 1.05), 1.2))
    parts += wing_pair([(5, -20), (17, -26), (17, -30), (4.5, -29)], shade(body, 0.92), z0=1.5)
    parts.append(flat([(0, 28), (3.5, 24), (3.5, 19), (-3.5, 19), (-3.5, 24)], 5.0, (240, 200, 90), bias=2))
    parts.append(fin([(-16, 3), (-27, 13), (-30, 13), (-30, 3)], shade(body, 0.8)))
    det = [exhaust(-9.5, [-15, 15], z=2.8), exhaust(-14, [-26, 26], z=2.8)]
    return Model(parts, det), HEAVY_CANVAS


def enemy_frames(image):
    model, size = enemy_model(image)
    return bank_series(model, size, ENEMY_FRAMES, nose_down=True)


# ---------------------------------------------------------------- helicopters

def heli_body(image):
    """Helicopter body, nose down: cabin at the bottom, tail boom up."""
    w, h = HELI_BODY
    cv = Canvas(w, h, 4)
    cx = w / 2.0
    if image == 7:
        body, acc = (86, 110, 84), (60, 72, 58)
    else:
        body, acc = (120, 112, 92), (84, 78, 64)
    hub_y = h - 0.36 * h          # rotor hub, in picture rows (top-left origin)
    # tail boom and tail rotor
    cv.poly([(cx - 3, hub_y - 6), (cx + 3, hub_y - 6), (cx + 2, 8), (cx - 2, 8)], shade(body, 0.9) + (255,))
    cv.poly([(cx - 9, 12), (cx + 9, 12), (cx + 9, 15), (cx - 9, 15)], shade(body, 0.85) + (255,))
    cv.rect((cx + 2.5, 2, cx + 4.5, 14), (60, 60, 60, 255), OUTLINE, 0.6)
    # stub wings with weapons
    wy = hub_y + 6
    cv.rect((cx - 18, wy - 3, cx + 18, wy + 3), shade(acc, 1.1) + (255,), OUTLINE, 0.8, radius=1)
    for sx in (-1, 1):
        x = cx + sx * 15
        if image == 7:
            cv.rect((x - 2.2, wy - 5, x + 2.2, wy + 10), (70, 70, 70, 255), OUTLINE, 0.7, radius=1)
            cv.rect((x - 0.8, wy + 9, x + 0.8, wy + 14), (40, 40, 40, 255), OUTLINE, 0.5)
        else:
            cv.rect((x - 3, wy - 6, x + 3, wy + 9), (170, 60, 50, 255), OUTLINE, 0.7, radius=2)
            cv.circle(x, wy + 9, 2.2, (240, 230, 200, 255), OUTLINE, 0.6)
    # cabin
    top = hub_y - 14
    cv.poly([(cx - 8, top), (cx + 8, top), (cx + 10, hub_y + 10), (cx + 8, h - 9), (cx + 4, h - 3),
             (cx - 4, h - 3), (cx - 8, h - 9), (cx - 10, hub_y + 10)], body + (255,))
    cv.poly([(cx - 4, top + 2), (cx + 1, top + 2), (cx + 1, hub_y + 14), (cx - 6, hub_y + 14)],
            shade(body, 1.12) + (255,), None)
    cv.poly([(cx - 6, h - 14), (cx + 6, h - 14), (cx + 4, h - 5), (cx - 4, h - 5)], (120, 200, 230, 255), OUTLINE, 0.7)
    cv.line([(cx - 3, h - 12), (cx - 1.5, h - 7)], (255, 255, 255, 220), 0.8)
    if image == 7:
        cv.rect((cx - 1.2, h - 4, cx + 1.2, h), (40, 40, 40, 255), OUTLINE, 0.5)
    cv.circle(cx, hub_y, 3.2, (70, 70, 70, 255), OUTLINE, 0.7)
    return add_outline(cv.result())


def rotor():
    n = ROTOR_SIZE
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.circle(c, c, c - 1, (40, 40, 40, 40), None)
    for k in range(4):
        a = math.radians(k * 90 + 20)
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa, ca
        r0, r1, wd = 3.0, c - 2, 3.2
        pts = [(c + ca * r0 + px * wd, c + sa * r0 + py * wd), (c + ca * r1 + px * wd, c + sa * r1 + py * wd),
               (c + ca * r1 - px * wd, c + sa * r1 - py * wd), (c + ca * r0 - px * wd, c + sa * r0 - py * wd)]
        cv.poly(pts, (52, 52, 56, 235), OUTLINE, 0.6)
        tip = (c + ca * (r1 - 3), c + sa * (r1 - 3))
        cv.circle(tip[0], tip[1], 1.4, (230, 200, 60, 255), None)
    cv.circle(c, c, 4, (90, 90, 96, 255), OUTLINE, 0.8)
    return cv.result()


def mine_frames():
    out = []
    n = MINE_SIZE
    for i in range(MINE_FRAMES):
        cv = Canvas(n, n, 4)
        c = n / 2.0
        rot = i * 45.0 / MINE_FRAMES
        for k in range(8):
            a = math.radians(rot + k * 45)
            x0, y0 = c + math.cos(a) * 9, c + math.sin(a) * 9
            x1, y1 = c + math.cos(a) * 14.5, c + math.sin(a) * 14.5
            cv.line([(x0, y0), (x1, y1)], (60, 60, 66, 255), 2.4)
            cv.circle(x1, y1, 1.6, (90, 90, 96, 255), OUTLINE, 0.6)
        cv.circle(c, c, 10, (92, 96, 104, 255), OUTLINE, 1.0)
        cv.circle(c - 3, c - 3, 4, (150, 156, 166, 255), None)
        lit = i % 4 < 2
        glow = (255, 70, 50, 255) if lit else (110, 30, 30, 255)
        cv.circle(c, c, 3.2, glow, OUTLINE, 0.6)
        if lit:
            cv.circle(c, c, 1.4, (255, 220, 200, 255), None)
        out.append(add_outline(cv.result()))
    return out


# ---------------------------------------------------------------- shadows

def shadow_plane():
    """Ground shadow of an aircraft, nose down (the fighter turns it round)."""
    model, _ = enemy_model(2)
    img = render(model, (60, 56), 0.0, nose_down=True, scale=1.05)
    return silhouette(img, (0, 0, 0), 96, blur=1)


def shadow_heli():
    body = heli_body(7)
    w, h = body.size
    img = blank(w + 54, h)
    cv = Canvas(img.width, h, 2)
    cx = img.width / 2.0
    cy = h - 0.36 * h
    cv.circle(cx, cy, 44, (0, 0, 0, 40), None)
    base = cv.result()
    base.alpha_composite(silhouette(body, (0, 0, 0), 96), (27, 0))
    return base


def shadow_mine():
    cv = Canvas(26, 26, 4)
    cv.circle(13, 13, 11, (0, 0, 0, 90), None)
    return cv.result()
