"""Drawing helpers shared by every painter: supersampled canvases, outlines,
gradients, text and seamless noise.

One style for the whole game: flat shapes, a one-pixel dark outline around
every sprite, a lighter face towards the top-left light and a darker face
away from it.
"""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_FILES = {
    "EN": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "EN_COND": "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "CN": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
}

OUTLINE = (24, 22, 34)
LANGS = ("EN", "CN")

_font_cache = {}


def font(lang, size):
    """A bold font for the language ("EN", "EN_COND" or "CN") at a pixel size."""
    key = (lang, int(size))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_FILES[lang], int(size))
    return _font_cache[key]


def rng_for(name):
    """A random source fixed by a name, so every picture is the same on every run."""
    return random.Random("korvanta:" + name)


def clamp8(v):
    return max(0, min(255, int(round(v))))


def shade(color, f):
    """Darken (f < 1) or lighten towards white (f > 1) an RGB colour."""
    r, g, b = color[:3]
    if f <= 1.0:
        out = (r * f, g * f, b * f)
    else:
        t = min(1.0, f - 1.0)
        out = (r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t)
    return tuple(clamp8(c) for c in out)


def mix(c1, c2, t):
    return tuple(clamp8(a + (b - a) * t) for a, b in zip(c1, c2))


def with_alpha(color, a):
    return tuple(color[:3]) + (clamp8(a),)


def blank(w, h):
    return Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))


def downsample(img, size):
    """Box-filter a supersampled picture down, with premultiplied alpha so
    transparent edges do not pick up dark fringes."""
    return img.convert("RGBa").resize(size, Image.BOX).convert("RGBA")


class Canvas:
    """A picture drawn at s times its final size and reduced at the end, so
    polygons and lines come out anti-aliased. Coordinates are final pixels,
    origin at the top left."""

    def __init__(self, w, h, s=4):
        self.w, self.h, self.s = int(w), int(h), s
        self.img = blank(self.w * s, self.h * s)
        self.draw = ImageDraw.Draw(self.img)

    def _p(self, pts):
        s = self.s
        return [(x * s, y * s) for x, y in pts]

    def _box(self, box):
        s = self.s
        x0, y0, x1, y1 = box
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    def poly(self, pts, fill, outline=OUTLINE, width=1.0):
        pts = self._p(pts)
        if len(pts) < 3:
            return
        self.draw.polygon(pts, fill=fill)
        if outline is not None and width > 0:
            lw = max(1, int(round(width * self.s)))
            self.draw.line(pts + [pts[0]], fill=outline, width=lw, joint="curve")

    def ellipse(self, box, fill, outline=OUTLINE, width=1.0):
        lw = max(1, int(round(width * self.s))) if outline is not None else 0
        self.draw.ellipse(self._box(box), fill=fill, outline=outline, width=lw)

    def circle(self, cx, cy, r, fill, outline=OUTLINE, width=1.0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def rect(self, box, fill, outline=OUTLINE, width=1.0, radius=0):
        lw = max(1, int(round(width * self.s))) if outline is not None else 0
        b = self._box(box)
        if radius > 0:
            self.draw.rounded_rectangle(b, radius=radius * self.s, fill=fill, outline=outline, width=lw)
        else:
            self.draw.rectangle(b, fill=fill, outline=outline, width=lw)

    def line(self, pts, fill, width=1.0):
        self.draw.line(self._p(pts), fill=fill, width=max(1, int(round(width * self.s))), joint="curve")

    def arc(self, box, start, end, fill, width=1.0):
        self.draw.arc(self._box(box), start, end, fill=fill, width=max(1, int(round(width * self.s))))

    def paste(self, img, x, y):
        """Composite a final-size picture at final-pixel position (x, y)."""
        big = img.resize((img.width * self.s, img.height * self.s), Image.LANCZOS)
        self.img.alpha_composite(big, (int(x * self.s), int(y * self.s)))

    def result(self):
        return downsample(self.img, (self.w, self.h))


def add_outline(img, color=OUTLINE, width=1, threshold=40):
    """Put a dark rim of `width` pixels around everything opaque in `img`."""
    a = img.getchannel("A").point(lambda v: 255 if v >= threshold else 0)
    grown = a.filter(ImageFilter.MaxFilter(2 * width + 1))
    base = Image.new("RGBA", img.size, tuple(color[:3]) + (0,))
    base.putalpha(grown)
    base.alpha_composite(img)
    return base


def silhouette(img, color=(0, 0, 0), alpha=110, blur=0):
    """A flat translucent shape of `img`, used for shadows on the ground."""
    a = img.getchannel("A").point(lambda v: alpha if v > 20 else 0)
    if blur:
        a = a.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", img.size, tuple(color[:3]) + (0,))
    out.putalpha(a)
    return out


def tint(img, color, amount):
    """Blend the colours of `img` towards `color`, keeping its alpha."""
    solid = Image.new("RGBA", img.size, tuple(color[:3]) + (255,))
    mixed = Image.blend(img, solid, amount)
    mixed.putalpha(img.getchannel("A"))
    return mixed


def multiply_alpha(img, factor):
    out = img.copy()
    out.putalpha(img.getchannel("A").point(lambda v: clamp8(v * factor)))
    return out


def vgradient(w, h, top, bottom):
    """An opaque vertical gradient from `top` to `bottom` (RGB or RGBA)."""
    mask = Image.linear_gradient("L").resize((int(w), int(h)))
    a = Image.new("RGBA", (int(w), int(h)), tuple(top) + (() if len(top) == 4 else (255,)))
    b = Image.new("RGBA", (int(w), int(h)), tuple(bottom) + (() if len(bottom) == 4 else (255,)))
    return Image.composite(b, a, mask)


def radial(size, inner, outer, power=1.0):
    """A square radial gradient, `inner` at the centre to `outer` at the rim."""
    n = 64
    small = Image.new("RGBA", (n, n))
    px = small.load()
    c = (n - 1) / 2.0
    for y in range(n):
        for x in range(n):
            d = min(1.0, math.hypot(x - c, y - c) / c)
            t = d ** power
            px[x, y] = tuple(clamp8(i + (o - i) * t) for i, o in zip(inner, outer))
    return small.resize((size, size), Image.BICUBIC)


def mask_shape(img, mask):
    """Cut `img` to the alpha of `mask` (an "L" picture)."""
    out = img.copy()
    out.putalpha(ImageChops.multiply(img.getchannel("A"), mask))
    return out


def rounded_mask(w, h, r, s=4):
    m = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, w * s - 1, h * s - 1), radius=r * s, fill=255)
    return m.resize((w, h), Image.BOX)


def text_size(text, fnt, stroke=0):
    box = fnt.getbbox(text, stroke_width=stroke)
    return box[2] - box[0], box[3] - box[1]


def fit_font(text, lang, size, max_w, max_h=None, stroke=0):
    """The largest font not above `size` whose text fits the box."""
    size = int(size)
    while size > 6:
        f = font(lang, size)
        w, h = text_size(text, f, stroke)
        if w <= max_w and (max_h is None or h <= max_h):
            return f
        size -= 1
    return font(lang, 6)


def draw_text(img, center, text, lang, size, fill=(255, 255, 255), stroke=2,
              stroke_fill=OUTLINE, max_w=None, max_h=None, anchor="mm"):
    """Write `text` centred (by default) at `center`, shrinking it to fit."""
    d = ImageDraw.Draw(img)
    if lang == "EN" and max_w is not None:
        f = fit_font(text, "EN", size, max_w, max_h, stroke)
        if f.size < size * 0.8:
            f = fit_font(text, "EN_COND", size, max_w, max_h, stroke)
    elif max_w is not None:
        f = fit_font(text, lang, size, max_w, max_h, stroke)
    else:
        f = font(lang, size)
    d.text(center, text, font=f, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill, anchor=anchor)
    return f


def gradient_text(img, center, text, lang, size, top, bottom, stroke=3, stroke_fill=OUTLINE, max_w=None):
    """Large title lettering filled with a vertical gradient."""
    if lang == "EN" and max_w is not None:
        f = fit_font(text, "EN", size, max_w, None, stroke)
    elif max_w is not None:
        f = fit_font(text, lang, size, max_w, None, stroke)
    else:
        f = font(lang, size)
    layer = blank(*img.size)
    d = ImageDraw.Draw(layer)
    d.text(center, text, font=f, fill=(255, 255, 255, 255), stroke_width=stroke,
           stroke_fill=tuple(stroke_fill) + (255,), anchor="mm")
    inner = blank(*img.size)
    ImageDraw.Draw(inner).text(center, text, font=f, fill=(255, 255, 255, 255), anchor="mm")
    box = inner.getbbox() or (0, 0, img.width, img.height)
    grad = vgradient(img.width, max(1, box[3] - box[1]), top, bottom)
    fill = blank(*img.size)
    fill.paste(grad, (0, box[1]))
    fill.putalpha(inner.getchannel("A"))
    rim = Image.new("RGBA", img.size, tuple(stroke_fill) + (0,))
    rim.putalpha(layer.getchannel("A"))
    img.alpha_composite(rim)
    img.alpha_composite(fill)


def noise(w, h, cx, cy, rng, wrap=True):
    """Smooth value noise ("L") of cx by cy cells; with `wrap` its top and
    bottom rows continue each other, so the picture tiles vertically."""
    data = bytes(rng.randrange(256) for _ in range(cx * cy))
    small = Image.frombytes("L", (cx, cy), data)
    if not wrap:
        return small.resize((w, h), Image.BICUBIC)
    tall = Image.new("L", (cx, cy * 3))
    for k in range(3):
        tall.paste(small, (0, k * cy))
    big = tall.resize((w, h * 3), Image.BICUBIC)
    return big.crop((0, h, w, 2 * h))


def fbm(w, h, rng, octaves=((4, 7, 0.5), (9, 15, 0.3), (24, 40, 0.2)), wrap=True):
    """Sum of noise layers, stretched to the full 0..255 range."""
    acc = None
    total = 0.0
    for cx, cy, weight in octaves:
        n = noise(w, h, cx, cy, rng, wrap)
        if acc is None:
            acc = n
            total = weight
        else:
            total += weight
            acc = Image.blend(acc, n, weight / total)
    lo, hi = acc.getextrema()
    span = max(1, hi - lo)
    return acc.point(lambda v: clamp8((v - lo) * 255.0 / span))


def colorize(gray, stops):
    """Map an "L" picture through colour stops [(level 0..255, (r, g, b)), ...]."""
    lut = [[], [], []]
    for v in range(256):
        for i in range(len(stops) - 1):
            a, ca = stops[i]
            b, cb = stops[i + 1]
            if v <= b or i == len(stops) - 2:
                t = 0.0 if b == a else max(0.0, min(1.0, (v - a) / float(b - a)))
                c = mix(ca, cb, t)
                break
        for k in range(3):
            lut[k].append(c[k])
    chans = [gray.point(lut[k]) for k in range(3)]
    return Image.merge("RGB", chans).convert("RGBA")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular_points(cx, cy, r, n, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def soft_glow(size, color, core=0.35):
    """A round glow: bright core, fading rim, for shots and flashes."""
    c = tuple(color[:3])
    return radial(size, c + (255,), c + (0,), power=core)
