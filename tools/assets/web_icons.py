"""The icons of the game's web page (home screen, installed app): the first
fighter climbing over a sky of the game's colours, drawn large."""

import os

from PIL import Image, ImageDraw

import aircraft

# Sizes the page's manifest names (pixels, square).
ICON_SIZES = (192, 512)
SKY_TOP, SKY_BOTTOM = (18, 52, 110), (70, 150, 210)


def _icon(size):
    icon = Image.new("RGBA", (size, size))
    sky = ImageDraw.Draw(icon)
    for y in range(size):
        t = y / (size - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        sky.line([(0, y), (size, y)], fill=colour + (255,))
    # The fighter keeps to the middle 60 %, inside any mask a phone cuts.
    w, h = aircraft.FIGHTER_CANVAS
    side = int(size * 0.6)
    fighter = aircraft.render(aircraft.fighter_model(0), (side, side), 0, scale=side / max(w, h))
    icon.alpha_composite(fighter, ((size - fighter.width) // 2, (size - fighter.height) // 2))
    return icon


def write_icons(out_dir):
    """Writes icon-<size>.png for each size; returns the file names."""
    os.makedirs(out_dir, exist_ok=True)
    names = []
    for size in ICON_SIZES:
        name = "icon-%d.png" % size
        _icon(size).save(os.path.join(out_dir, name), optimize=False, compress_level=9)
        names.append(name)
    return names
