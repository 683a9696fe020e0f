"""The ground the battle scrolls over: four map tiles, the airport and the
clouds.

A map tile is 480 x 800, the whole screen; the battle stacks two copies and
moves the lower one on top when it leaves, so every tile continues from its
bottom row into its top row. Everything on a tile is therefore drawn three
times, 800 pixels apart, and the noise it is made from wraps vertically.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from paint import Canvas, OUTLINE, blank, clamp8, colorize, fbm, rng_for, shade

W, H = 480, 800
AIRPORT_SIZE = (480, 560)   # the fighter touches down a quarter of its height above its centre
CLOUD_COUNT = 8


def _wrapped(draw_fn):
    """Call draw_fn(dy) for the copies above and below, so shapes crossing the
    top or bottom edge show up on the other side."""
    for dy in (-H, 0, H):
        draw_fn(dy)


def _river_x(y, base, amp, phase):
    # Periods that divide the tile height, so the river meets itself.
    return (base + amp * math.sin(2 * math.pi * y / H + phase)
            + amp * 0.35 * math.sin(6 * math.pi * y / H + 2 * phase))


def _grain(img, rng, amount=10):
    """Fine per-pixel speckle so large flat areas do not look plastic."""
    n = fbm(W, H, rng, ((60, 100, 0.6), (160, 266, 0.4)))
    n = n.point(lambda v: clamp8(128 + (v - 128) * amount / 64.0))
    rgb = img.convert("RGB")
    lit = ImageChops.add(rgb, Image.merge("RGB", [n] * 3), 1.0, -128)
    return lit.convert("RGBA")


def _farmland(rng):
    g = fbm(W, H, rng)
    img = colorize(g, [(0, (70, 112, 52)), (110, (92, 136, 62)), (170, (118, 150, 74)), (255, (140, 160, 86))])
    d = ImageDraw.Draw(img)
    # field patchwork in rows that repeat every tile
    palette = [(150, 160, 80), (122, 146, 66), (176, 160, 96), (104, 130, 60), (160, 140, 84)]
    fields = []
    y = 0
    while y < H:
        fh = rng.choice((70, 90, 110, 130))
        fh = min(fh, H - y)
        x = rng.uniform(-40, 0)
        while x < W:
            fw = rng.uniform(60, 130)
            if rng.random() < 0.55:
                fields.append((x + 4, y + 4, x + fw - 4, y + fh - 4, rng.choice(palette), rng.random() < 0.5))
            x += fw
        y += fh
    for x0, y0, x1, y1, col, striped in fields:
        d.rectangle((x0, y0, x1, y1), fill=col + (255,))
        if striped:
            for sx in range(int(x0) + 3, int(x1), 7):
                d.line((sx, y0, sx, y1), fill=shade(col, 0.88) + (255,), width=2)
        d.rectangle((x0, y0, x1, y1), outline=shade(col, 0.75) + (255,), width=1)
    # a river and a road, both wrapping
    river = [(_river_x(y, 330, 46, 0.7), y) for y in range(-H, 2 * H + 1, 8)]
    d.line(river, fill=(58, 96, 44, 255), width=34, joint="curve")
    d.line(river, fill=(62, 118, 160, 255), width=24, joint="curve")
    d.line(river, fill=(92, 150, 190, 255), width=10, joint="curve")
    road = [(_river_x(y, 120, 22, 2.1), y) for y in range(-H, 2 * H + 1, 10)]
    d.line(road, fill=(120, 110, 92, 255), width=16, joint="curve")
    d.line(road, fill=(176, 166, 140, 255), width=12, joint="curve")
    # copses of trees
    def trees(dy):
        local = rng_for("farm-trees")
        for _ in range(70):
            cx, cy = local.uniform(0, W), local.uniform(0, H) + dy
            for _k in range(local.randint(3, 8)):
                r = local.uniform(5, 10)
                x, y = cx + local.uniform(-16, 16), cy + local.uniform(-16, 16)
                d.ellipse((x - r + 3, y - r + 3, x + r + 3, y + r + 3), fill=(40, 62, 30, 255))
                d.ellipse((x - r, y - r, x + r, y + r), fill=(56, 96, 40, 255))
                d.ellipse((x - r * 0.6 - 1, y - r * 0.6 - 1, x + r * 0.2, y + r * 0.2), fill=(80, 124, 54, 255))
    _wrapped(trees)
    return img


def _sea(rng):
    g = fbm(W, H, rng, ((3, 5, 0.55), (8, 13, 0.3), (20, 33, 0.15)))
    img = colorize(g, [(0, (26, 70, 128)), (140, (36, 92, 152)), (172, (52, 128, 176)), (184, (90, 170, 196)),
                       (190, (222, 206, 150)), (200, (206, 190, 130)), (212, (96, 150, 70)), (255, (60, 110, 48))])
    d = ImageDraw.Draw(img)
    # wave caps
    def waves(dy):
        local = rng_for("sea-waves")
        for _ in range(160):
            x, y = local.uniform(0, W), local.uniform(0, H) + dy
            ln = local.uniform(6, 16)
            d.arc((x - ln, y - 3, x + ln, y + 3), 200, 340, fill=(150, 200, 230, 255), width=1)
    _wrapped(waves)
    land = g.point(lambda v: 255 if v > 190 else 0)
    img.paste(colorize(g, [(0, (96, 150, 70)), (230, (70, 122, 54)), (255, (58, 100, 46))]), (0, 0),
              land.filter(ImageFilter.MinFilter(5)))
    return img


def _desert(rng):
    g = fbm(W, H, rng, ((3, 6, 0.5), (10, 18, 0.3), (30, 50, 0.2)))
    img = colorize(g, [(0, (170, 128, 78)), (90, (198, 158, 98)), (180, (222, 188, 124)), (255, (236, 206, 146))])
    d = ImageDraw.Draw(img)
    # dune ridges
    def dunes(dy):
        local = rng_for("desert-dunes")
        for _ in range(38):
            x, y = local.uniform(-40, W), local.uniform(0, H) + dy
            w = local.uniform(60, 140)
            d.arc((x, y, x + w, y + w * 0.35), 190, 350, fill=(160, 118, 70, 255), width=2)
            d.arc((x + 2, y + 3, x + w + 2, y + w * 0.35 + 3), 200, 340, fill=(244, 220, 166, 255), width=1)
    _wrapped(dunes)
    # a dry canyon down the tile
    canyon = [(_river_x(y, 150, 60, 1.3), y) for y in range(-H, 2 * H + 1, 8)]
    d.line(canyon, fill=(120, 78, 46, 255), width=46, joint="curve")
    d.line(canyon, fill=(146, 98, 60, 255), width=30, joint="curve")
    d.line([(x + 4, y) for x, y in canyon], fill=(170, 122, 78, 255), width=10, joint="curve")
    # rocks
    def rocks(dy):
        local = rng_for("desert-rocks")
        for _ in range(50):
            x, y = local.uniform(0, W), local.uniform(0, H) + dy
            r = local.uniform(3, 9)
            d.ellipse((x - r + 2, y - r * 0.7 + 2, x + r + 2, y + r * 0.7 + 2), fill=(130, 94, 58, 255))
            d.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=(168, 132, 92, 255))
    _wrapped(rocks)
    return img


def _snow(rng):
    g = fbm(W, H, rng)
    img = colorize(g, [(0, (196, 210, 222)), (120, (222, 232, 240)), (200, (238, 244, 250)), (255, (250, 252, 255))])
    d = ImageDraw.Draw(img)
    lakes = g.point(lambda v: 255 if v < 46 else 0).filter(ImageFilter.MaxFilter(3))
    ice = colorize(g, [(0, (120, 170, 206)), (60, (150, 196, 226)), (255, (170, 210, 234))])
    img.paste(ice, (0, 0), lakes)
    # pine forests
    def pines(dy):
        local = rng_for("snow-pines")
        for _ in range(60):
            cx, cy = local.uniform(0, W), local.uniform(0, H) + dy
            for _k in range(local.randint(4, 10)):
                x, y = cx + local.uniform(-22, 22), cy + local.uniform(-22, 22)
                r = local.uniform(4, 7)
                d.polygon([(x + 2, y - r + 3), (x + r + 2, y + r + 3), (x - r + 2, y + r + 3)], fill=(150, 166, 184, 255))
                d.polygon([(x, y - r * 1.3), (x + r, y + r), (x - r, y + r)], fill=(40, 84, 64, 255))
                d.polygon([(x, y - r * 1.3), (x + r * 0.3, y - r * 0.2), (x - r * 0.5, y)], fill=(232, 240, 246, 255))
    _wrapped(pines)
    road = [(_river_x(y, 300, 50, 0.2), y) for y in range(-H, 2 * H + 1, 10)]
    d.line(road, fill=(150, 150, 150, 255), width=14, joint="curve")
    d.line(road, fill=(196, 200, 206, 255), width=9, joint="curve")
    return img


def map_tile(n):
    rng = rng_for("map%d" % n)
    img = {1: _farmland, 2: _sea, 3: _desert, 4: _snow}[n](rng)
    img = _grain(img, rng_for("grain%d" % n), 8)
    img.putalpha(255)
    return img


# ---------------------------------------------------------------- airport

def airport():
    w, h = AIRPORT_SIZE
    cv = Canvas(w, h, 2)
    cx = w / 2.0
    # grass surround fading out at the top and bottom, so it sits on the map
    cv.rect((0, 0, w, h), (104, 136, 70, 255), None)
    cv.rect((cx - 150, 10, cx + 150, h - 10), (124, 150, 86, 255), None, radius=24)
    # runway from bottom to top, touchdown zone a quarter of the height above the centre
    rw = 70
    cv.rect((cx - rw / 2, 4, cx + rw / 2, h - 4), (84, 86, 90, 255), OUTLINE, 1.5)
    for y in range(24, h - 20, 34):
        cv.rect((cx - 2, y, cx + 2, y + 18), (236, 236, 226, 255), None)
    for y0 in (12, h - 40):
        for k in range(6):
            x = cx - rw / 2 + 7 + k * 10
            cv.rect((x, y0, x + 5, y0 + 26), (236, 236, 226, 255), None)
    touch = h / 2.0 - 0.25 * h
    for dx in (-22, 14):
        cv.rect((cx + dx, touch - 20, cx + dx + 8, touch + 20), (236, 236, 226, 255), None)
    # taxiway, apron and hangars on the right
    cv.rect((cx + rw / 2, touch + 60, cx + 120, touch + 76), (110, 112, 114, 255), OUTLINE, 1.0)
    cv.rect((cx + 96, 60, cx + 200, h - 60), (140, 140, 136, 255), OUTLINE, 1.2, radius=6)
    for k in range(4):
        y = 80 + k * 100
        cv.rect((cx + 140, y, cx + 196, y + 70), (150, 112, 80, 255), OUTLINE, 1.2, radius=3)
        cv.rect((cx + 144, y + 4, cx + 192, y + 34), (172, 132, 96, 255), None)
        cv.line([(cx + 140, y + 35), (cx + 196, y + 35)], (110, 80, 56, 255), 1.0)
    # tower and fuel tanks on the left
    cv.rect((cx - 150, touch + 40, cx - 100, touch + 90), (190, 190, 182, 255), OUTLINE, 1.2)
    cv.circle(cx - 125, touch + 65, 13, (90, 170, 210, 255), OUTLINE, 1.0)
    for k in range(3):
        cv.circle(cx - 160 + k * 28, h - 120, 11, (210, 210, 200, 255), OUTLINE, 1.0)
        cv.circle(cx - 163 + k * 28, h - 123, 4, (240, 240, 236, 255), None)
    img = cv.result()
    fade = Image.new("L", (1, h))
    for y in range(h):
        e = min(y, h - 1 - y)
        fade.putpixel((0, y), clamp8(255 * min(1.0, e / 40.0)))
    side = Image.new("L", (w, 1))
    for x in range(w):
        e = min(x, w - 1 - x)
        side.putpixel((x, 0), clamp8(255 * min(1.0, e / 30.0)))
    mask = ImageChops.multiply(fade.resize((w, h)), side.resize((w, h)))
    img.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return img


# ---------------------------------------------------------------- clouds

def cloud(n):
    """A soft cloud, never fully opaque, so the ground shows through."""
    rng = rng_for("cloud%d" % n)
    w = rng.choice((180, 200, 220, 240))
    h = int(w * rng.uniform(0.55, 0.75))
    s = 2
    body = Image.new("L", (w * s, h * s), 0)
    shadow = Image.new("L", (w * s, h * s), 0)
    d, ds = ImageDraw.Draw(body), ImageDraw.Draw(shadow)
    blobs = []
    for _ in range(rng.randint(9, 14)):
        bx = rng.uniform(0.22, 0.78) * w
        by = rng.uniform(0.35, 0.65) * h
        r = rng.uniform(0.14, 0.24) * w
        blobs.append((bx, by, r))
    for bx, by, r in blobs:
        d.ellipse(((bx - r) * s, (by - r * 0.8) * s, (bx + r) * s, (by + r * 0.8) * s), fill=255)
        ds.ellipse(((bx - r + 4) * s, (by - r * 0.8 + 6) * s, (bx + r + 4) * s, (by + r * 0.8 + 6) * s), fill=255)
    body = body.resize((w, h), Image.BOX).filter(ImageFilter.GaussianBlur(3))
    shadow = shadow.resize((w, h), Image.BOX).filter(ImageFilter.GaussianBlur(5))
    # keep a clear margin so the blur never touches the picture edge
    margin = Image.new("L", (w, h), 0)
    ImageDraw.Draw(margin).ellipse((2, 2, w - 3, h - 3), fill=255)
    margin = margin.filter(ImageFilter.GaussianBlur(6))
    body = ImageChops.multiply(body, margin)
    shadow = ImageChops.multiply(shadow, margin)
    light = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    light.putalpha(body.point(lambda v: clamp8(v * 0.86)))
    under = Image.new("RGBA", (w, h), (176, 190, 210, 0))
    under.putalpha(ImageChops.subtract(shadow, body.point(lambda v: v // 2)).point(lambda v: clamp8(v * 0.7)))
    img = blank(w, h)
    img.alpha_composite(under)
    img.alpha_composite(light)
    return img
