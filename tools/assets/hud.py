"""Battle overlays: the heads-up display, the pause panel, the result panel
and the badges that pop up over kills and pickups.

The game lays its bars and number labels over these pictures at fixed
fractions of their sizes; each painter draws the slot for them there.
Glyphs of the small number font are 11 x 14, of the large one 15 x 19.
"""

from PIL import Image

import aircraft
import army
import frontend
from paint import (Canvas, OUTLINE, blank, draw_text, gradient_text, rounded_mask, star_points, vgradient,
                   with_alpha)

GAME_BG_SIZE = (480, 44)
BAR_SIZE = (90, 12)          # "HP.png": the health bar and the bomb charge bar
BOMB_BUTTON_SIZE = (160, 50)
BADGE_COUNT = 14

SMALL_GLYPH = (11, 14)
LARGE_GLYPH = (15, 19)


def _slot(cv, x0, y0, x1, y1, radius=4):
    cv.rect((x0, y0, x1, y1), (6, 10, 18, 230), (90, 130, 180, 255), 1.0, radius=radius)


def game_bg():
    """The HUD strip below the top bar. Over it, in its own space (y up): the
    health bar from (0.204 W - 8, 0.523 H + 1), the score from (0.41 W, 0.523 H),
    the rockets from (0.666 W, 0.523 H), the held item at (0.816 W, 0.5 H) and
    the lives from (0.9 W, 0.437 H)."""
    w, h = GAME_BG_SIZE
    img = vgradient(w, h, (40, 52, 72), (18, 24, 36))
    cv = Canvas(w, h, 4)
    cv.line([(0, h - 1), (w, h - 1)], (236, 150, 30, 255), 2.0)

    def row(frac):            # picture row of a height fraction given y up
        return h - frac * h

    bar_x = 0.204 * w - 8
    bar_y = row(0.523) - 1
    _slot(cv, bar_x - 3, bar_y - BAR_SIZE[1] / 2.0 - 3, bar_x + BAR_SIZE[0] + 3, bar_y + BAR_SIZE[1] / 2.0 + 3)
    sx = 0.41 * w
    sy = row(0.523)
    _slot(cv, sx - 4, sy - 10, sx + 7 * SMALL_GLYPH[0] + 4, sy + 10)
    rx = 0.666 * w
    _slot(cv, rx - 4, sy - 10, rx + 2 * SMALL_GLYPH[0] + 4, sy + 10)
    # rocket icon before the rocket count
    cv.rect((rx - 20, sy - 8, rx - 14, sy + 6), (230, 230, 220, 255), OUTLINE, 0.8)
    cv.poly([(rx - 20, sy - 8), (rx - 17, sy - 13), (rx - 14, sy - 8)], (220, 60, 40, 255), OUTLINE, 0.8)
    cv.poly([(rx - 23, sy + 7), (rx - 17, sy + 2), (rx - 11, sy + 7)], (220, 60, 40, 255), OUTLINE, 0.8)
    # held-item ring
    ix, iy = 0.816 * w, row(0.5)
    cv.circle(ix, iy, 15, (6, 10, 18, 230), (236, 150, 30, 255), 1.4)
    img.alpha_composite(cv.result())
    # lives: a small fighter and a cross before the count
    lx, ly = 0.9 * w, row(0.437)
    icon = frontend.fighter_icon(1, 22)
    img.alpha_composite(icon, (int(lx - 28), int(ly - 11)))
    draw_text(img, (lx - 4, ly), "x", "EN", 12, fill=(255, 230, 140), stroke=1, anchor="rm")
    draw_text(img, (bar_x - 6, bar_y), "HP", "EN", 13, fill=(255, 120, 100), stroke=2, anchor="rm")
    img.putalpha(255)
    return img


def bar():
    w, h = BAR_SIZE
    cv = Canvas(w, h, 4)
    img = blank(w, h)
    face = vgradient(w, h, (255, 240, 120), (236, 70, 30))
    img.paste(face, (0, 0), rounded_mask(w, h, 4))
    cv.rect((2, 2, w - 2, h / 2.0), (255, 255, 255, 90), None, radius=2)
    cv.rect((0.5, 0.5, w - 0.5, h - 0.5), None, with_alpha(OUTLINE, 200), 1.0, radius=4)
    img.alpha_composite(cv.result())
    return img


def pause_button():
    n = 40
    img = frontend.button_face(n, n, (120, 170, 230), (40, 80, 160), radius=10)
    cv = Canvas(n, n, 4)
    for x in (14, 23):
        cv.rect((x, 11, x + 4, 29), (255, 255, 255, 255), OUTLINE, 1.0, radius=1)
    img.alpha_composite(cv.result())
    return img


def pause_bg():
    """Its two buttons sit 32 points above and below its centre; the game
    lays the "Paused" title over its top, right of the pause sign."""
    w, h = 320, 250
    img = frontend.panel(w, h)
    cv = Canvas(w, h, 4)
    for x in (34, 51):
        cv.rect((x, 14, x + 9, 40), (255, 230, 140, 255), OUTLINE, 1.4, radius=2)
    img.alpha_composite(cv.result())
    return img


def paused_title(lang):
    """Centred 27 points below the pause panel's top edge."""
    w, h = 200, 40
    img = blank(w, h)
    gradient_text(img, (w / 2.0, h / 2.0), "Paused" if lang == "EN" else "已暂停", lang, 30,
                           frontend.GOLD_TOP, frontend.GOLD_BOTTOM, max_w=w - 10)
    return img


def bomb_button():
    """Bottom-right corner button; the charge bar lies from
    (0.226 W - 8, 0.5 H + 1) in its own space."""
    w, h = BOMB_BUTTON_SIZE
    img = frontend.button_face(w, h, (220, 80, 60), (130, 24, 20), radius=12)
    cv = Canvas(w, h, 4)
    bx = 0.226 * w - 8
    by = h - (0.5 * h + 1)
    _slot(cv, bx - 3, by - BAR_SIZE[1] / 2.0 - 3, bx + BAR_SIZE[0] + 3, by + BAR_SIZE[1] / 2.0 + 3)
    # the bomb, nose up, on the right
    cx = w - 20
    cv.ellipse((cx - 8, 8, cx + 8, h - 12), (80, 90, 80, 255), OUTLINE, 1.2)
    cv.rect((cx - 8, 17, cx + 8, 21), (240, 200, 60, 255), OUTLINE, 0.8)
    for sx in (-1, 1):
        cv.poly([(cx + sx * 4, h - 16), (cx + sx * 10, h - 8), (cx + sx * 10, h - 5), (cx + sx * 3, h - 10)],
                (150, 40, 35, 255), OUTLINE, 0.8)
    img.alpha_composite(cv.result())
    return img


RESULT_TEXT = {True: ("Mission Complete", "任务完成"), False: ("Mission Failed", "任务失败")}


def result_title(lang, cleared):
    w, h = 420, 74
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    col = (40, 120, 60) if cleared else (150, 40, 36)
    cv.rect((6, 8, w - 6, h - 8), with_alpha(col, 235), OUTLINE, 2.4, radius=14)
    cv.rect((10, 12, w - 10, h / 2.0), (255, 255, 255, 40), None, radius=10)
    img.alpha_composite(cv.result())
    label = RESULT_TEXT[cleared][0 if lang == "EN" else 1]
    gradient_text(img, (w / 2.0, h / 2.0), label, lang, 40, frontend.GOLD_TOP, frontend.GOLD_BOTTOM, max_w=w - 50)
    return img


PLATE_SIZE = (460, 200)
STAR_XS = (115, 177, 239, 301, 363)
STAR_Y = 165

PLATE_TEXT = {
    "bonus": ("Bonus", "奖励"), "score": ("Score", "得分"),
    # The point balance (upgrade points the player holds) and the points this mission adds.
    "balance": ("Upgrade pts", "升级点数"), "earned": ("Bonus pts", "奖励点数"),
    "destroyed": ("Destroyed", "摧毁率"),
}


def result_plate(lang):
    """Number labels go on it by their bottom-left corners: score (170, 66),
    points (400, 66), destroyed share (298, 25), bonus points (400, 100),
    bonus score (170, 100); the stars at x = 115 ... 363, y = 165."""
    w, h = PLATE_SIZE
    img = frontend.panel(w, h)
    k = 0 if lang == "EN" else 1

    def row(label_bottom, glyph_h=LARGE_GLYPH[1]):
        return h - label_bottom - glyph_h / 2.0

    cv = Canvas(w, h, 2)
    gw, gh = LARGE_GLYPH
    for x, y, n in ((170, 66, 7), (400, 66, 2), (298, 25, 3), (400, 100, 2), (170, 100, 7)):
        top = h - y - gh
        cv.rect((x - 5, top - 4, x + n * gw + 5, top + gh + 4), (6, 10, 18, 230), (90, 130, 180, 255), 1.0, radius=4)
    for x in STAR_XS:
        cv.poly(star_points(x, h - STAR_Y, 22, 10), (10, 16, 28, 220), (120, 150, 190, 255), 1.2)
    img.alpha_composite(cv.result())
    white, gold = (230, 240, 255), (255, 230, 140)
    draw_text(img, (160, row(100)), PLATE_TEXT["bonus"][k], lang, 20, fill=gold, stroke=2, anchor="rm", max_w=140)
    draw_text(img, (160, row(66)), PLATE_TEXT["score"][k], lang, 20, fill=white, stroke=2, anchor="rm", max_w=140)
    draw_text(img, (392, row(66)), PLATE_TEXT["balance"][k], lang, 16, fill=white, stroke=2, anchor="rm", max_w=110)
    draw_text(img, (392, row(100)), PLATE_TEXT["earned"][k], lang, 16, fill=gold, stroke=2, anchor="rm", max_w=110)
    draw_text(img, (288, row(25)), PLATE_TEXT["destroyed"][k], lang, 20, fill=white, stroke=2, anchor="rm", max_w=200)
    draw_text(img, (298 + 3 * gw + 10, row(25)), "%", "EN", 20, fill=white, stroke=2, anchor="lm")
    return img


def star():
    return frontend.star(50)


# Kill-count table: its twelve "000/000" labels (small font) sit by their
# bottom-left corners at x = 0, 110, 220, 330 and y = 225, 100, 8. Each cell
# shows the enemy it counts above its label.
TABLE_SIZE = (440, 340)
TABLE_CELLS = [
    # (x, y, what)
    (0, 225, ("plane", 1)), (110, 225, ("plane", 2)), (220, 225, ("plane", 3)), (330, 225, ("plane", 4)),
    (0, 100, ("heli", 7)), (110, 100, ("tank", 1)), (220, 100, ("heli", 8)), (330, 100, ("plane", 5)),
    (0, 8, ("plane", 6)), (110, 8, ("tank", 3)), (220, 8, ("tank", 5)), (330, 8, ("tank", 7)),
]


def _cell_icon(what, box_h):
    kind, image = what
    if kind == "plane":
        pic = aircraft.enemy_frames(image)[aircraft.ENEMY_FRAMES // 2]
    elif kind == "heli":
        body = aircraft.heli_body(image)
        rotor = aircraft.rotor()
        pic = blank(rotor.width, max(body.height, rotor.height))
        pic.alpha_composite(body, ((pic.width - body.width) // 2, 0))
        pic.alpha_composite(rotor, (0, int(body.height * 0.64 - rotor.height / 2.0)))
    else:
        pic = army.icon(image, box_h)
    k = min(box_h / float(pic.height), 90.0 / pic.width)
    return pic.resize((max(1, int(pic.width * k)), max(1, int(pic.height * k))), Image.LANCZOS)


def kill_table():
    w, h = TABLE_SIZE
    img = frontend.panel(w, h, alpha=210)
    gw, gh = SMALL_GLYPH
    cv = Canvas(w, h, 2)
    for x, y, _ in TABLE_CELLS:
        top = h - y - gh
        cv.rect((x + 2, top - 3, x + 7 * gw + 6, top + gh + 3), (6, 10, 18, 230), (90, 130, 180, 255), 1.0, radius=3)
    img.alpha_composite(cv.result())
    # each icon fills the room between its label and the label row above
    row_ys = sorted({y for _, y, _ in TABLE_CELLS}, reverse=True)
    for x, y, what in TABLE_CELLS:
        above = [r for r in row_ys if r > y]
        box_top = (h - min(above)) + 4 if above else 6
        box_h = (h - y - gh - 6) - box_top
        icon = _cell_icon(what, box_h)
        img.alpha_composite(icon, (int(x + 4 + 3.5 * gw - icon.width / 2.0), int(box_top + (box_h - icon.height) / 2.0)))
    return img


# Badge n is kind n - 1: 1-4 kills, 5-14 pickups (kind = the pickup's badge).
BADGES = {
    1: ("Nice!", "漂亮!", (70, 150, 230)),
    2: ("Great!", "太棒了!", (230, 110, 40)),
    3: ("Shot Down", "击落", (200, 60, 50)),
    4: ("Destroyed", "摧毁", (200, 60, 50)),
    5: ("Power Up", "火力提升", (240, 150, 40)),
    6: ("Repair", "修复", (220, 60, 60)),
    7: ("1 Up", "生命+1", (230, 90, 200)),
    8: ("Fire Balls", "火球", (250, 100, 30)),
    9: ("Invincible", "无敌", (230, 180, 40)),
    10: ("Shield", "护盾", (70, 170, 250)),
    11: ("Rockets", "追踪导弹", (150, 150, 160)),
    12: ("Super Gun", "超级机枪", (70, 190, 80)),
    13: ("Wingmen", "僚机", (90, 140, 230)),
    14: ("Side Guns", "侧射弹", (50, 190, 190)),
}


def badge(lang, n):
    en, cn, col = BADGES[n]
    label = en if lang == "EN" else cn
    w, h = 108, 32
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    cv.rect((2, 3, w - 2, h - 3), with_alpha(col, 230), OUTLINE, 1.6, radius=12)
    cv.rect((5, 5, w - 5, h / 2.0), (255, 255, 255, 70), None, radius=8)
    img.alpha_composite(cv.result())
    draw_text(img, (w / 2.0, h / 2.0), label, lang, 18, fill=(255, 255, 240), stroke=2, max_w=w - 14, max_h=h - 8)
    return img

