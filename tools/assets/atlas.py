"""Sprite atlases: trims each frame, packs the frames into one texture and
writes the frame list as an XML property list (format 2).

Frame record, as the game's loader reads it:
  frame            {{x,y},{w,h}}  where the frame sits in the texture; w, h are
                                  the trimmed size before any rotation
  offset           {ox,oy}        centre of the trimmed rect minus centre of
                                  the original picture, x right, y up
  rotated          true when stored turned 90 degrees clockwise (then the
                   frame occupies h x w pixels in the texture)
  sourceColorRect  {{x,y},{w,h}}  trimmed rect inside the original, top-left origin
  sourceSize       {W,H}          the original size, which is the sprite's content size
"""

import os

from PIL import Image

MAX_SIDE = 2048
PADDING = 2          # transparent pixels kept between neighbouring frames
TALL_RATIO = 2.0     # frames at least this much taller than wide are stored rotated


class Frame:
    def __init__(self, name, img):
        self.name = name
        self.src_w, self.src_h = img.size
        box = img.getchannel("A").getbbox()
        if box is None:
            box = (0, 0, 1, 1)
        x0, y0, x1, y1 = box
        # Keep the trimmed size of the same parity as the original so the
        # offset is a whole number of pixels.
        if (x1 - x0) % 2 != self.src_w % 2:
            if x1 < self.src_w:
                x1 += 1
            else:
                x0 -= 1
        if (y1 - y0) % 2 != self.src_h % 2:
            if y1 < self.src_h:
                y1 += 1
            else:
                y0 -= 1
        self.trim = (x0, y0, x1 - x0, y1 - y0)
        self.img = img.crop((x0, y0, x1, y1))
        tw, th = self.trim[2], self.trim[3]
        self.rotated = th >= TALL_RATIO * tw and th > 8
        self.x = self.y = 0

    @property
    def packed_size(self):
        tw, th = self.trim[2], self.trim[3]
        return (th, tw) if self.rotated else (tw, th)

    def offset(self):
        x0, y0, tw, th = self.trim
        ox = (2 * x0 + tw - self.src_w) // 2
        oy = (self.src_h - 2 * y0 - th) // 2
        return ox, oy


class MaxRects:
    """Maximal-rectangles packer: "short" places each rectangle by the best
    short-side fit, "low" as low (then as far left) as it goes."""

    def __init__(self, w, h, rule="short"):
        self.w, self.h = w, h
        self.rule = rule
        self.free = [(0, 0, w, h)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                if self.rule == "low":
                    key = (fy + h, fx)
                else:
                    key = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best is None or key < best[0]:
                    best = (key, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._place((x, y, w, h))
        return x, y

    def _place(self, used):
        ux, uy, uw, uh = used
        kept, new = [], []
        for fr in self.free:
            fx, fy, fw, fh = fr
            if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
                kept.append(fr)
                continue
            if ux > fx:
                new.append((fx, fy, ux - fx, fh))
            if ux + uw < fx + fw:
                new.append((ux + uw, fy, fx + fw - ux - uw, fh))
            if uy > fy:
                new.append((fx, fy, fw, uy - fy))
            if uy + uh < fy + fh:
                new.append((fx, uy + uh, fw, fy + fh - uy - uh))
        # Drop new free rects contained in another one.
        def inside(a, b):
            return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]
        pruned = []
        for i, a in enumerate(new):
            if any(inside(a, b) for b in kept):
                continue
            if any((inside(a, b) and (a != b or j < i)) for j, b in enumerate(new) if j != i):
                continue
            pruned.append(a)
        kept = [b for b in kept if not any(inside(b, a) for a in pruned)]
        self.free = kept + pruned


# Texture sides are multiples of this; any size is fine for the renderers
# (none needs power-of-two sides), so the texture is cut to what it holds.
SIDE_STEP = 8


def _round_up(n, step=SIDE_STEP):
    return (n + step - 1) // step * step


def _try_width(order, width, rule):
    """Packs `order` into a strip `width` wide; (height used, places) or None."""
    packer = MaxRects(width, MAX_SIDE, rule)
    places, height = [], 0
    for f in order:
        pw, ph = f.packed_size
        spot = packer.insert(pw + PADDING, ph + PADDING)
        if spot is None:
            return None
        places.append(spot)
        height = max(height, spot[1] + ph + PADDING)
    return _round_up(height), places


def pack(frames):
    """Place every frame in the smallest texture found (trying strip widths
    and two placement rules); returns the texture size. Raises when
    2048 x 2048 is not enough."""
    order = sorted(frames, key=lambda f: (-max(f.packed_size), -(f.packed_size[0] * f.packed_size[1]), f.name))
    need = sum((f.packed_size[0] + PADDING) * (f.packed_size[1] + PADDING) for f in frames)
    widest = max(f.packed_size[0] + PADDING for f in frames)
    lowest = _round_up(max(widest, int(need ** 0.5) // 2))
    highest = min(MAX_SIDE, _round_up(max(widest, int(need ** 0.5) * 3)))
    best = None
    for width in range(lowest, highest + 1, SIDE_STEP):
        if best is not None and width * max(f.packed_size[1] for f in frames) >= best[0]:
            break  # even one row of the tallest frame would be larger
        for rule in ("low", "short"):
            tried = _try_width(order, width, rule)
            if tried is None or tried[0] > MAX_SIDE:
                continue
            height, places = tried
            # Smallest area first, then the squarer shape.
            key = (width * height, abs(width - height))
            if best is None or key < best[:2]:
                best = (key[0], key[1], width, height, places)
    if best is None:
        raise RuntimeError("frames do not fit a %dx%d texture" % (MAX_SIDE, MAX_SIDE))
    _, _, width, height, places = best
    for f, (x, y) in zip(order, places):
        f.x, f.y = x + PADDING // 2, y + PADDING // 2
    return width, height


def _rect(x, y, w, h):
    return "{{%d,%d},{%d,%d}}" % (x, y, w, h)


def plist_text(frames, texture_name, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">',
           '<dict>',
           '    <key>frames</key>',
           '    <dict>']
    for f in sorted(frames, key=lambda f: f.name):
        x0, y0, tw, th = f.trim
        ox, oy = f.offset()
        out += ['        <key>%s</key>' % f.name,
                '        <dict>',
                '            <key>frame</key>',
                '            <string>%s</string>' % _rect(f.x, f.y, tw, th),
                '            <key>offset</key>',
                '            <string>{%d,%d}</string>' % (ox, oy),
                '            <key>rotated</key>',
                '            <%s/>' % ("true" if f.rotated else "false"),
                '            <key>sourceColorRect</key>',
                '            <string>%s</string>' % _rect(x0, y0, tw, th),
                '            <key>sourceSize</key>',
                '            <string>{%d,%d}</string>' % (f.src_w, f.src_h),
                '        </dict>']
    out += ['    </dict>',
            '    <key>metadata</key>',
            '    <dict>',
            '        <key>format</key>',
            '        <integer>2</integer>',
            '        <key>textureFileName</key>',
            '        <string>%s</string>' % texture_name,
            '        <key>size</key>',
            '        <string>{%d,%d}</string>' % size,
            '    </dict>',
            '</dict>',
            '</plist>',
            '']
    return "\n".join(out)


def build(out_dir, plist_path, pictures):
    """Write the atlas `plist_path` (relative to `out_dir`) from a list of
    (frame name, RGBA picture). Returns the written file paths."""
    names = [n for n, _ in pictures]
    if len(set(names)) != len(names):
        dup = sorted({n for n in names if names.count(n) > 1})
        raise ValueError("%s: frame names used twice: %s" % (plist_path, ", ".join(dup)))
    frames = [Frame(n, img.convert("RGBA")) for n, img in pictures]
    size = pack(frames)
    tex = Image.new("RGBA", size, (0, 0, 0, 0))
    for f in frames:
        piece = f.img.transpose(Image.ROTATE_270) if f.rotated else f.img
        tex.paste(piece, (f.x, f.y))
    base = os.path.splitext(plist_path)[0]
    png_rel = base + ".png"
    plist_abs = os.path.join(out_dir, plist_path)
    png_abs = os.path.join(out_dir, png_rel)
    os.makedirs(os.path.dirname(plist_abs), exist_ok=True)
    tex.save(png_abs, optimize=False, compress_level=9)
    with open(plist_abs, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(plist_text(frames, os.path.basename(png_rel), size))
    return [plist_path, png_rel], sorted(names)
