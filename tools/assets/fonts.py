"""The two number fonts: one row of equal glyph cells, "/" first, then the
digits "0" to "9" (the character codes 47 to 57, in order). The game's
number labels only ever show digits and "/" ("%07d", "%03d/%03d", "%2d";
a space draws nothing)."""

import os

from PIL import Image, ImageDraw, ImageFont

from paint import OUTLINE, blank, downsample, vgradient

CHARS = "/0123456789"

# name: (glyph width, glyph height, face size in pixels, fill top, fill bottom)
SMALL = ("Number_20", 11, 14, 15, (255, 255, 255), (255, 214, 90))
LARGE = ("Number_32", 15, 19, 21, (255, 248, 190), (240, 150, 30))

FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
S = 4   # drawn at four times the size, then reduced


def sheet(font):
    _, gw, gh, size, top, bottom = font
    fnt = ImageFont.truetype(FACE, size * S)
    out = blank(gw * len(CHARS), gh)
    for i, ch in enumerate(CHARS):
        big_w, big_h = gw * S, gh * S
        shape = Image.new("L", (big_w, big_h), 0)
        rim = Image.new("L", (big_w, big_h), 0)
        center = (big_w / 2.0, big_h / 2.0 + S * 0.5)
        ImageDraw.Draw(rim).text(center, ch, font=fnt, fill=255, anchor="mm", stroke_width=S + S // 2, stroke_fill=255)
        ImageDraw.Draw(shape).text(center, ch, font=fnt, fill=255, anchor="mm")
        glyph = Image.new("RGBA", (big_w, big_h), OUTLINE + (0,))
        glyph.putalpha(rim)
        fill = vgradient(big_w, big_h, top, bottom)
        fill.putalpha(shape)
        glyph.alpha_composite(fill)
        out.alpha_composite(downsample(glyph, (gw, gh)), (i * gw, 0))
    return out


def writer(font):
    def write(abs_path, _rel):
        os.makedirs(os.path.dirname(abs_path), exist_ok=True)
        sheet(font).save(abs_path, optimize=False, compress_level=9)
    return write
