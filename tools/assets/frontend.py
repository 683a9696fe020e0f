"""Menu art: backgrounds, titles, buttons, pages and the fighter
configuration, with English ("EN") or Chinese ("CN") lettering.

Pages carry the labels of the controls the game lays over them, drawn at the
places the game puts those controls (check boxes, sliders, number labels),
so picture and controls line up. Coordinates in the comments are the game's:
y up, from the page's bottom-left corner or from the screen centre.
"""

from PIL import Image, ImageDraw

import aircraft
import bosses
import pickups
import terrain
from paint import (Canvas, OUTLINE, add_outline, blank, draw_text, gradient_text, mix, rounded_mask, shade,
                   star_points, vgradient, with_alpha)

TEXT = {
    "new_game": ("New Game", "新游戏"),
    "high_scores": ("High Scores", "最高分"),
    "options": ("Options", "设置"),
    "help": ("Help", "帮助"),
    "exit": ("Exit", "退出"),
    "rate": ("Rate", "评分"),
    "more_games": ("More Games", "更多游戏"),
    "back": ("Back", "返回"),
    "yes": ("Yes", "是"),
    "no": ("No", "否"),
    "start": ("Start", "开始"),
    "adjust": ("Set-up", "改装"),
    "save": ("Save", "保存"),
    "main_menu": ("Main Menu", "主菜单"),
    "continue": ("Continue", "继续"),
    "exit_question": ("Leave the game?", "确定要退出游戏吗?"),
    "title": ("KORVANTA", "科尔万塔"),
    "subtitle": ("AIR COMBAT", "空中激战"),
    "total": ("Total score", "总分"),
    "best": ("Best score of each mission", "各任务最高分"),
    "mission_n": ("Mission %d", "任务 %d"),
    "fighter_n": ("Fighter %d", "战机 %d"),
    "mute_music": ("Mute music", "关闭音乐"),
    "mute_fx": ("Mute effects", "关闭音效"),
    "volume": ("Volume", "音量"),
    "difficulty": ("Difficulty", "难度"),
    "easy": ("Easy", "简单"),
    "hard": ("Hard", "困难"),
    "controls": ("Controls", "操作方式"),
    "touch": ("Touch", "触屏"),
    "tilt": ("Tilt", "重力"),
    "at_once": ("Use at once", "立即使用"),
    "double_tap": ("Double tap", "双击使用"),
    "config_title": ("Fighter Set-up", "战机改装"),
    "total_points": ("Total points", "总点数"),
    "free_points": ("Free points", "剩余点数"),
    "speed": ("Speed", "速度"),
    "armour": ("Armour", "装甲"),
    "attack": ("Attack", "攻击"),
    "bonus": ("Bonus", "奖励"),
}

# Fighter n: the weapon it flies with.
FIGHTER_NAMES = {
    1: ("Twin Gun", "双联机炮"), 2: ("Wave Gun", "波动弹"), 3: ("Lancer Laser", "激光战机"),
    4: ("Crescent", "月牙弹"), 5: ("Sweep Fan", "扇形弹"), 6: ("Spread Gun", "散射炮"),
}

# Mission n: place and boss (the map is ((n - 1) mod 4) + 1; mission 8 draws one).
MISSIONS = {
    1: (("Farmland", "Stop the commando wave over the fields."), ("田野", "击退田野上空的突击队。")),
    2: (("Island Sea", "Bring down the heavy gunship."), ("群岛海域", "击落重型武装直升机。")),
    3: (("Desert Canyon", "Destroy the flying fortress."), ("沙漠峡谷", "摧毁空中堡垒。")),
    4: (("Frozen North", "Break the armoured fortress."), ("冰封北境", "击破装甲要塞。")),
    5: (("Home Front", "Sink the battle cruiser."), ("本土防线", "击沉空中战舰。")),
    6: (("Coral Sea", "Stop the twin-turret gunship."), ("珊瑚海", "阻止双炮塔炮艇。")),
    7: (("Final Strike", "Down the carrier and its drones."), ("最终决战", "击毁航母及其无人机。")),
    8: (("Endless", "Survive as long as you can."), ("无尽模式", "坚持到最后一刻。")),
}

GOLD_TOP, GOLD_BOTTOM = (255, 244, 170), (236, 150, 30)
PANEL = (28, 44, 70)
PANEL_RIM = (120, 170, 220)


def text(key, lang):
    return TEXT[key][0 if lang == "EN" else 1]


# ---------------------------------------------------------------- shared pieces

def panel(w, h, color=PANEL, rim=PANEL_RIM, radius=16, alpha=235):
    """A rounded translucent panel with a light rim, the base of every page."""
    cv = Canvas(w, h, 4)
    cv.rect((1.5, 1.5, w - 1.5, h - 1.5), with_alpha(color, alpha), OUTLINE, 3.0, radius=radius)
    cv.rect((5, 5, w - 5, h - 5), None, with_alpha(rim, 220), 1.6, radius=radius - 4)
    img = cv.result()
    sheen = vgradient(w, h // 3, (255, 255, 255, 40), (255, 255, 255, 0))
    mask = rounded_mask(w - 12, h // 3, max(2, radius - 6))
    layer = blank(w, h)
    layer.paste(sheen.crop((0, 0, w - 12, h // 3)), (6, 6), mask)
    img.alpha_composite(layer)
    return img


def button_face(w, h, top, bottom, radius=None):
    """A glossy rounded button face without lettering."""
    radius = h * 0.32 if radius is None else radius
    s = 4
    face = vgradient(w, h, top, bottom)
    img = blank(w, h)
    img.paste(face, (0, 0), rounded_mask(w, h, int(radius), s))
    cv = Canvas(w, h, s)
    cv.rect((1, 1, w - 1, h - 1), None, OUTLINE, 2.0, radius=radius)
    cv.rect((3.5, 3.5, w - 3.5, h - 3.5), None, with_alpha(shade(top, 1.3), 200), 1.0, radius=max(1, radius - 3))
    gloss = blank(w, h)
    gm = rounded_mask(w - 10, max(2, h // 2 - 4), int(max(1, radius - 5)), s)
    g = Image.new("RGBA", (w - 10, max(2, h // 2 - 4)), (255, 255, 255, 70))
    gloss.paste(g, (5, 5), gm)
    img.alpha_composite(gloss)
    img.alpha_composite(cv.result())
    return img


def labelled_button(w, h, label, lang, top, bottom, size=None):
    img = button_face(w, h, top, bottom)
    draw_text(img, (w / 2.0, h / 2.0 + (1 if lang == "CN" else 0)), label, lang, size or int(h * 0.5),
              stroke=2, max_w=w - 22, max_h=h - 12)
    return img


def check_box(w=46, h=46):
    """An empty check box as drawn on the options page (the unticked look)."""
    cv = Canvas(w, h, 4)
    cv.rect((4, 4, w - 4, h - 4), (12, 20, 34, 255), OUTLINE, 2.0, radius=6)
    cv.rect((7, 7, w - 7, h - 7), None, (150, 190, 230, 255), 1.2, radius=4)
    return cv.result()


def fighter_icon(n, height):
    img = aircraft.fighter_frames(n)[aircraft.FIGHTER_FRAMES // 2]
    k = height / float(img.height)
    return img.resize((max(1, int(img.width * k)), int(height)), Image.LANCZOS)


# ---------------------------------------------------------------- screens

def banner_bar():
    """The strip across the top 75 points of every screen, one point wider
    than the screen on each side (see hud.GAME_BG_SIZE)."""
    w, h = 482, 75
    img = vgradient(w, h, (44, 56, 76), (16, 22, 34))
    stripes = blank(w, h)
    ds = ImageDraw.Draw(stripes)
    for x in range(-h, w, 14):
        ds.line((x, h, x + h, 0), fill=(255, 255, 255, 10), width=5)
    img.alpha_composite(stripes)
    d = ImageDraw.Draw(img)
    d.line((0, h - 3, w, h - 3), fill=(236, 150, 30, 255), width=2)
    d.line((0, h - 1, w, h - 1), fill=(10, 12, 18, 255), width=2)
    d.line((0, 1, w, 1), fill=(90, 110, 140, 255), width=1)
    for x in (10, w - 10):
        for y in (12, h - 14):
            d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(120, 130, 150, 255))
    return img


def main_bg():
    """Full-screen sky over a coast, the backdrop of every menu."""
    w, h = 480, 800
    img = vgradient(w, h, (36, 80, 150), (150, 200, 236))
    cv = Canvas(w, h, 2)
    # sea and coast at the bottom
    cv.poly([(0, 640), (w, 610), (w, h), (0, h)], (40, 96, 150, 255), None)
    cv.poly([(0, 700), (120, 680), (260, 700), (w, 670), (w, h), (0, h)], (96, 140, 80, 255), None)
    cv.poly([(0, 740), (180, 720), (340, 745), (w, 724), (w, h), (0, h)], (70, 112, 60, 255), None)
    img.alpha_composite(cv.result())
    # clouds
    for k, (x, y, s) in enumerate(((-40, 420, 1.6), (250, 520, 1.3), (120, 260, 1.0), (330, 160, 0.9), (-30, 90, 0.8))):
        c = terrain.cloud(k + 1)
        c = c.resize((int(c.width * s), int(c.height * s)), Image.BICUBIC)
        img.alpha_composite(c, (x, y))
    # two fighters climbing across
    for n, (x, y, hgt) in ((1, (300, 300, 110)), (3, (90, 420, 80))):
        f = fighter_icon(n, hgt).rotate(-20, resample=Image.BICUBIC, expand=True)
        img.alpha_composite(f, (x, y))
    img.putalpha(255)
    return img


def title(lang):
    w, h = 440, 120
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    cv.poly([(18, 28), (w - 6, 14), (w - 22, h - 20), (4, h - 10)], (20, 30, 50, 200), OUTLINE, 2.0)
    cv.poly([(24, 34), (w - 14, 22), (w - 26, 28), (30, 40)], (255, 255, 255, 60), None)
    img.alpha_composite(cv.result())
    gradient_text(img, (w / 2.0, h / 2.0 + 2), text("title", lang), lang, 64 if lang == "EN" else 60,
                  GOLD_TOP, GOLD_BOTTOM, stroke=4, max_w=w - 40)
    return img


def subtitle(lang):
    w, h = 340, 64
    img = blank(w, h)
    cv = Canvas(w, h, 4)
    cv.rect((10, 10, w - 10, h - 10), (170, 40, 36, 235), OUTLINE, 2.0, radius=8)
    cv.rect((14, 14, w - 14, h / 2.0), (255, 255, 255, 40), None, radius=6)
    img.alpha_composite(cv.result())
    draw_text(img, (w / 2.0, h / 2.0), text("subtitle", lang), lang, 32, stroke=2, max_w=w - 40)
    return img


# The carousel: the current button of width W at the centre, the arrows of
# width A beside it, from W / 2 to W / 2 + A off the centre, and the
# neighbours' previews (at 0.6 scale) centred 0.8 W off it, reaching from
# 0.5 W to 1.1 W. W stays under 240 / 1.1 so the previews stay on the
# screen, and the lettering under (0.3 W - A) / 0.6 each side of a button's
# centre so the arrows never cover a preview's name.
CAROUSEL_W, CAROUSEL_H = 216, 76
ARROW_W, ARROW_H = 24, 60
CAROUSEL_LETTERING = int(2 * (0.3 * CAROUSEL_W - ARROW_W) / 0.6) - 6


def big_button(lang, key):
    """A carousel button (see CAROUSEL_W)."""
    img = button_face(CAROUSEL_W, CAROUSEL_H, (255, 196, 70), (206, 96, 20))
    draw_text(img, (CAROUSEL_W / 2.0, CAROUSEL_H / 2.0 + (1 if lang == "CN" else 0)), text(key, lang),
              lang, 32, stroke=2, max_w=CAROUSEL_LETTERING, max_h=CAROUSEL_H - 12)
    return img


def small_button(lang, key):
    w, h = {"back": (150, 56), "yes": (140, 56), "no": (140, 56)}.get(key, (170, 58))
    colors = {
        "no": ((230, 100, 90), (160, 40, 36)),
        "back": ((120, 170, 230), (40, 80, 160)),
        "start": ((120, 220, 110), (40, 140, 50)),
        "save": ((120, 220, 110), (40, 140, 50)),
        "main_menu": ((120, 170, 230), (40, 80, 160)),
    }.get(key, ((255, 196, 70), (206, 96, 20)))
    return labelled_button(w, h, text(key, lang), lang, colors[0], colors[1], 26)


def arrow(direction):
    """A carousel arrow, narrow enough to leave the previews' names clear."""
    w, h = ARROW_W, ARROW_H
    cv = Canvas(w, h, 4)
    if direction < 0:
        pts = [(w - 3, 4), (w - 3, h - 4), (3, h / 2.0)]
    else:
        pts = [(3, 4), (3, h - 4), (w - 3, h / 2.0)]
    cv.poly(pts, (255, 196, 70, 255), OUTLINE, 2.2)
    inner = [((x + w / 2.0) / 2.0, (y + h / 2.0) / 2.0) for x, y in pts]
    cv.poly(inner, (255, 240, 180, 255), None)
    return add_outline(cv.result())


def exit_frame(lang):
    """The exit confirmation; Yes and No sit a quarter of its size below its
    centre. Opaque: the title stays on the screen behind it and must not show
    through."""
    w, h = 400, 250
    img = panel(w, h, alpha=255)
    draw_text(img, (w / 2.0, 70), text("exit_question", lang), lang, 32, stroke=2, max_w=w - 50)
    return img


def _rows(img, lang, rows, x, size=22, fill=(230, 240, 255), anchor="lm"):
    for y, label in rows:
        draw_text(img, (x, y), label, lang, size, fill=fill, stroke=2, anchor=anchor, max_w=300)


# The high-score page's layout box; the last row's labels stand 8 points
# above its lower edge, too close for the panel's border, so the panel lies
# behind the page (HighScoreBG.png, top edges together) and reaches lower.
HIGH_SCORE_SIZE = (460, 540)
HIGH_SCORE_PANEL_DROP = 26


def high_score_backing():
    w, h = HIGH_SCORE_SIZE
    return panel(w, h + HIGH_SCORE_PANEL_DROP)


def high_score_page(lang):
    """Score labels are laid over it at x = 335: the total at y = 455, mission n
    at y = 330 - 46 (n - 1), bottom-left corners, 19 points tall. The page is
    the lettering and the score boxes; its panel is high_score_backing."""
    w, h = HIGH_SCORE_SIZE
    img = blank(w, h)
    gradient_text(img, (w / 2.0, 36), text("high_scores", lang), lang, 36, GOLD_TOP, GOLD_BOTTOM, max_w=w - 40)

    def row_y(label_bottom):
        return h - (label_bottom + 9.5)

    cv = Canvas(w, h, 2)
    for label_bottom in [455] + [330 - 46 * k for k in range(8)]:
        y = row_y(label_bottom)
        cv.rect((329, y - 10.5, 446, y + 10.5), (8, 14, 26, 200), (90, 130, 180, 255), 1.0, radius=4)
    cv.line([(24, row_y(392)), (w - 24, row_y(392))], (120, 170, 220, 160), 1.0)
    img.alpha_composite(cv.result())
    _rows(img, lang, [(row_y(455), text("total", lang))], 30, 26, fill=(255, 230, 140))
    draw_text(img, (w / 2.0, row_y(392) + 22), text("best", lang), lang, 18, fill=(170, 200, 230), stroke=1)
    _rows(img, lang, [(row_y(330 - 46 * k), text("mission_n", lang) % (k + 1)) for k in range(8)], 30, 22)
    return img


def help_page(lang, desktop=False):
    """The desktop's page names the mouse and the keys instead of the finger
    and the phone."""
    w, h = 460, 600
    img = panel(w, h)
    gradient_text(img, (w / 2.0, 36), text("help", lang), lang, 36, GOLD_TOP, GOLD_BOTTOM, max_w=w - 40)
    if lang == "EN":
        lines = ["Steer your fighter with a finger, or tilt", "the phone. It fires by itself.",
                 "Hits on enemies fill the bomb bar; when it", "is full, the bomb button clears the sky.",
                 "With 'Double tap', a double tap uses", "the held item."]
        if desktop:
            lines = ["Hold the mouse button and drag to steer,", "or steer with the arrow keys (Tilt).",
                     "It fires by itself. Space drops the bomb", "once its bar is full. P or Esc pauses.",
                     "With 'Double tap', a double click uses", "the held item. F11: full screen."]
        names = {"HP": "Repair", "FireDefault": "Power up", "FireBall": "Fire balls", "IronCurtain": "Invincible",
                 "ShieldTaken": "Shield", "TrackRocket": "Rockets", "SuperGun": "Super gun", "Life": "Extra life",
                 "WingMan": "Wingmen", "SideBullet": "Side guns"}
    else:
        lines = ["用手指拖动战机,或倾斜手机控制方向。", "战机会自动射击。",
                 "击中敌人会积累炸弹能量,能量满时", "按下炸弹按钮可清除全屏敌人。",
                 "选择“双击使用”时,双击屏幕", "可使用保存的道具。"]
        if desktop:
            lines = ["按住鼠标左键拖动战机,", "或用方向键控制(重力模式)。战机会自动射击。",
                     "炸弹能量满时按空格键投放炸弹。", "按 P 或 Esc 暂停。",
                     "选择“双击使用”时,双击鼠标", "可使用保存的道具。F11:全屏。"]
        names = {"HP": "修复", "FireDefault": "火力提升", "FireBall": "火球", "IronCurtain": "无敌",
                 "ShieldTaken": "护盾", "TrackRocket": "追踪导弹", "SuperGun": "超级机枪", "Life": "生命+1",
                 "WingMan": "僚机", "SideBullet": "侧射弹"}
    y = 84
    for line in lines:
        draw_text(img, (28, y), line, lang, 19, fill=(230, 240, 255), stroke=1, anchor="lm", max_w=w - 50)
        y += 30
    y += 16
    kinds = list(pickups.ITEMS)
    for i, kind in enumerate(kinds):
        col, row = i % 2, i // 2
        x0, y0 = 34 + col * 210, y + row * 52
        icon = pickups.held_icon(kind).resize((38, 38), Image.LANCZOS)
        img.alpha_composite(icon, (x0, int(y0)))
        draw_text(img, (x0 + 48, y0 + 19), names[kind], lang, 19, fill=(255, 230, 140), stroke=1, anchor="lm",
                  max_w=150)
    return img


# Option controls, from the screen centre (the page's centre), y up.
OPTION_BOXES = {"music": (-84, 232), "fx": (-84, 134), "touch": (-44, -175), "tilt": (-44, -224),
                "at_once": (152, -175), "double_tap": (152, -224)}
OPTION_SLIDERS = {"music": 191, "fx": 91, "difficulty": -39}
SLIDER_SIZE = (260, 22)


def option_page(lang):
    w, h = 460, 600
    img = panel(w, h)
    gradient_text(img, (w / 2.0, 30), text("options", lang), lang, 34, GOLD_TOP, GOLD_BOTTOM, max_w=w - 40)

    def at(rx, ry):
        return w / 2.0 + rx, h / 2.0 - ry

    box = check_box()
    for name, (rx, ry) in OPTION_BOXES.items():
        x, y = at(rx, ry)
        img.alpha_composite(box, (int(round(x - 23)), int(round(y - 23))))
    white, gold = (230, 240, 255), (255, 230, 140)
    for key, name in (("mute_music", "music"), ("mute_fx", "fx")):
        x, y = at(*OPTION_BOXES[name])
        draw_text(img, (x + 34, y), text(key, lang), lang, 22, fill=white, stroke=2, anchor="lm", max_w=220)
    for key, name in (("volume", "music"), ("volume", "fx")):
        x, y = at(0, OPTION_SLIDERS[name])
        draw_text(img, (x - SLIDER_SIZE[0] / 2.0 - 10, y), text(key, lang), lang, 15, fill=white, stroke=1,
                  anchor="rm", max_w=80)
    x, y = at(0, OPTION_SLIDERS["difficulty"])
    draw_text(img, (w / 2.0, y - 34), text("difficulty", lang), lang, 24, fill=gold, stroke=2)
    draw_text(img, (x - SLIDER_SIZE[0] / 2.0, y + 26), text("easy", lang), lang, 15, fill=white, stroke=1, anchor="lm")
    draw_text(img, (x + SLIDER_SIZE[0] / 2.0, y + 26), text("hard", lang), lang, 15, fill=white, stroke=1, anchor="rm")
    cv = Canvas(w, h, 2)
    cv.line([(30, at(0, -120)[1]), (w - 30, at(0, -120)[1])], (120, 170, 220, 160), 1.0)
    img.alpha_composite(cv.result())
    draw_text(img, (w / 2.0, at(0, -130)[1] + 8), text("controls", lang), lang, 24, fill=gold, stroke=2)
    for key, name in (("touch", "touch"), ("tilt", "tilt"), ("at_once", "at_once"), ("double_tap", "double_tap")):
        x, y = at(*OPTION_BOXES[name])
        draw_text(img, (x - 30, y), text(key, lang), lang, 20, fill=white, stroke=2, anchor="rm", max_w=140)
    return img


def focus_bar():
    """The keyboard highlight is drawn from bars of this, tinted by the game."""
    return Image.new("RGBA", (8, 8), (255, 255, 255, 255))


def tick():
    """The ticked check box."""
    img = check_box()
    cv = Canvas(46, 46, 4)
    cv.line([(11, 24), (20, 33), (36, 12)], OUTLINE, 7.0)
    cv.line([(11, 24), (20, 33), (36, 12)], (120, 235, 90, 255), 4.2)
    img.alpha_composite(cv.result())
    return img


def slider_track():
    w, h = SLIDER_SIZE
    cv = Canvas(w, h, 4)
    cv.rect((1, 3, w - 1, h - 3), (10, 16, 28, 255), OUTLINE, 1.6, radius=8)
    cv.rect((4, 6, w - 4, 9), (255, 255, 255, 30), None, radius=2)
    return cv.result()


def slider_fill(kind):
    w, h = SLIDER_SIZE
    top, bottom = ((140, 240, 110), (40, 150, 50)) if kind == "volume" else ((255, 200, 80), (210, 60, 30))
    face = vgradient(w - 4, h - 8, top, bottom)
    img = blank(w, h)
    img.paste(face, (2, 4), rounded_mask(w - 4, h - 8, 7))
    cv = Canvas(w, h, 4)
    cv.rect((5, 6, w - 5, 10), (255, 255, 255, 80), None, radius=2)
    img.alpha_composite(cv.result())
    return img


def slider_thumb():
    n = 34
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.circle(c, c, c - 2, (230, 232, 240, 255), OUTLINE, 2.0)
    cv.circle(c, c, c - 7, (180, 186, 200, 255), None)
    cv.circle(c - 4, c - 4, 4, (255, 255, 255, 220), None)
    return cv.result()


# ---------------------------------------------------------------- selection screens

def fighter_button(lang, n):
    """400 x 92; the game plays the fighter's preview at (75, H/2) and puts the
    lock at (W - 13, H/4)."""
    w, h = 400, 92
    img = button_face(w, h, (70, 110, 170), (26, 44, 84), radius=14)
    cv = Canvas(w, h, 4)
    cv.circle(75, h / 2.0, 38, (10, 18, 34, 220), (120, 170, 230, 255), 1.4)
    img.alpha_composite(cv.result())
    draw_text(img, (150, 28), text("fighter_n", lang) % n, lang, 18, fill=(170, 200, 235), stroke=1, anchor="lm")
    name = FIGHTER_NAMES[n][0 if lang == "EN" else 1]
    # The padlock's left edge is at x = W - 30; the name stops well before it.
    draw_text(img, (150, 60), name, lang, 30, fill=(255, 230, 140), stroke=2, anchor="lm", max_w=w - 30 - 150 - 14)
    return img


def lock():
    w, h = 34, 42
    cv = Canvas(w, h, 4)
    cv.arc((7, 2, w - 7, 26), 180, 360, OUTLINE, 6.0)
    cv.arc((7, 2, w - 7, 26), 180, 360, (200, 204, 214, 255), 3.4)
    cv.rect((7, 13, w - 7, 16), (200, 204, 214, 255), None)
    cv.rect((3, 16, w - 3, h - 2), (236, 176, 40, 255), OUTLINE, 1.8, radius=4)
    cv.rect((6, 19, w - 6, 23), (255, 230, 140, 255), None, radius=2)
    cv.circle(w / 2.0, 28, 3.4, OUTLINE, None)
    cv.rect((w / 2.0 - 1.2, 28, w / 2.0 + 1.2, 35), OUTLINE, None)
    return cv.result()


def mission_button(lang, n):
    """400 x 70; the lock sits at (W - 9, H/2)."""
    w, h = 400, 70
    top, bottom = ((110, 170, 90), (40, 96, 40)) if n < 8 else ((220, 110, 90), (140, 40, 40))
    img = button_face(w, h, top, bottom, radius=12)
    cv = Canvas(w, h, 4)
    cv.circle(38, h / 2.0, 24, (16, 30, 16, 200), (220, 240, 200, 255), 1.4)
    img.alpha_composite(cv.result())
    draw_text(img, (38, h / 2.0), "%d" % n if n < 8 else "∞", "EN", 28, fill=(255, 230, 140), stroke=2)
    place = MISSIONS[n][0 if lang == "EN" else 1][0]
    draw_text(img, (78, 22), text("mission_n", lang) % n, lang, 17, fill=(225, 240, 215), stroke=1, anchor="lm")
    draw_text(img, (78, 48), place, lang, 27, fill=(255, 255, 255), stroke=2, anchor="lm", max_w=280)
    return img


def mission_picture(lang, n):
    """The briefing picture at the screen centre: the ground and the boss."""
    w, h = 400, 420
    img = panel(w, h)
    place, goal = MISSIONS[n][0 if lang == "EN" else 1]
    gradient_text(img, (w / 2.0, 36), text("mission_n", lang) % n, lang, 34, GOLD_TOP, GOLD_BOTTOM, max_w=w - 40)
    draw_text(img, (w / 2.0, 76), place, lang, 26, fill=(230, 240, 255), stroke=2, max_w=w - 40)
    # window onto the mission's ground with its boss
    win_w, win_h = w - 48, 250
    ground = terrain.map_tile(((n - 1) % 4) + 1 if n < 8 else 2).crop((0, 200, 480, 200 + int(480 * win_h / win_w)))
    ground = ground.resize((win_w, win_h), Image.LANCZOS)
    if n == 1:
        for k, (x, y) in enumerate(((0.5, 0.3), (0.25, 0.55), (0.75, 0.55), (0.5, 0.8))):
            e = aircraft.enemy_frames(1 + k % 4)[aircraft.ENEMY_FRAMES // 2]
            ground.alpha_composite(e, (int(x * win_w - e.width / 2), int(y * win_h - e.height / 2)))
    elif n < 8:
        boss = _boss_picture(n)
        k = min((win_w - 20) / float(boss.width), (win_h - 20) / float(boss.height))
        boss = boss.resize((max(1, int(boss.width * k)), max(1, int(boss.height * k))), Image.LANCZOS)
        ground.alpha_composite(boss, ((win_w - boss.width) // 2, (win_h - boss.height) // 2))
    else:
        draw_text(ground, (win_w / 2.0, win_h / 2.0), "∞", "EN", 150, fill=(255, 230, 140), stroke=5)
    frame = blank(win_w + 8, win_h + 8)
    frame.paste(ground, (4, 4))
    cv = Canvas(win_w + 8, win_h + 8, 2)
    cv.rect((1, 1, win_w + 7, win_h + 7), None, OUTLINE, 3.0, radius=6)
    cv.rect((3, 3, win_w + 5, win_h + 5), None, PANEL_RIM + (255,), 1.2, radius=5)
    frame.alpha_composite(cv.result())
    img.alpha_composite(frame, (20, 100))
    draw_text(img, (w / 2.0, h - 30), goal, lang, 20, fill=(255, 230, 140), stroke=2, max_w=w - 30)
    return img


def _boss_picture(n):
    if n == 2:
        frames = dict(bosses.table(2))
        base = frames["Boss02_Base.png"]()
        img = blank(base.width + 60, base.height)
        img.alpha_composite(base, (30, 0))
        for name, dx in (("Boss02_WL02_01.png", -43), ("Boss02_WR02_01.png", 43)):
            g = frames[name]()
            img.alpha_composite(g, (int(30 + base.width / 2.0 + dx - g.width / 2.0), int(184 - g.height / 2.0)))
        rotor = frames["Boss02_Propeller.png"]()
        out = blank(max(img.width, rotor.width), img.height)
        out.alpha_composite(img, ((out.width - img.width) // 2, 0))
        out.alpha_composite(rotor, ((out.width - rotor.width) // 2, int(155 - rotor.height / 2.0)))
        return out
    if n == 7:
        frames = dict(bosses.table(7))
        img = frames["Boss07_Base.png"]().copy()
        for fx, fy in ((-0.35, 0.15), (-0.15, 0.15), (0.15, 0.15), (0.35, 0.15), (0.0, 0.165)):
            d = frames["Boss07_Gun01_01.png"]()
            img.alpha_composite(d, (int(220 + fx * 440 - d.width / 2.0), int(176 - fy * 352 - 12)))
        return img
    return bosses.preview(n)


def config_bg(lang):
    """460 x 600, its top at 0.9 of the screen height. Over it: the total and
    free-point labels from x = 240 at y = 587 and 549 (screen, bottom-left
    corners, 19 tall), and the four property bars at y = 392, 312, 232, 152."""
    w, h = 460, 600
    top = 720          # screen y of the picture's top edge
    left = 10          # screen x of its left edge

    def y_of(screen_y):
        return top - screen_y

    img = panel(w, h)
    gradient_text(img, (w / 2.0, 40), text("config_title", lang), lang, 34, GOLD_TOP, GOLD_BOTTOM, max_w=w - 40)
    cv = Canvas(w, h, 2)
    for label_bottom in (587, 549):
        y = y_of(label_bottom + 9.5)
        cv.rect((240 - left - 8, y - 14, 240 - left + 40, y + 14), (8, 14, 26, 200), (90, 130, 180, 255), 1.0, radius=5)
    img.alpha_composite(cv.result())
    for key, label_bottom in (("total_points", 587), ("free_points", 549)):
        draw_text(img, (240 - left - 16, y_of(label_bottom + 9.5)), text(key, lang), lang, 22,
                  fill=(230, 240, 255), stroke=2, anchor="rm", max_w=200)
    for key, row_y in (("speed", 392), ("armour", 312), ("attack", 232), ("bonus", 152)):
        draw_text(img, (w / 2.0, y_of(row_y) - 30), text(key, lang), lang, 22, fill=(255, 230, 140), stroke=2)
    return img


PROPERTY_SIZE = (280, 28)


def property_bar(filled):
    """A property row: 20 segments, one per point; the fill is cut by the game."""
    w, h = PROPERTY_SIZE
    cv = Canvas(w, h, 4)
    if not filled:
        cv.rect((1, 1, w - 1, h - 1), (10, 16, 28, 255), OUTLINE, 2.0, radius=6)
    seg = (w - 8) / 20.0
    for k in range(20):
        x0 = 4 + k * seg + 1
        col = mix((120, 230, 90), (255, 170, 40), k / 19.0) if filled else (34, 46, 66)
        cv.rect((x0, 5, x0 + seg - 2, h - 5), col + (255,), None, radius=2)
        if filled:
            cv.rect((x0, 6, x0 + seg - 2, h / 2.0), (255, 255, 255, 70), None, radius=2)
    return cv.result()


def round_button(sign):
    n = 48
    img = button_face(n, n, (255, 196, 70), (206, 96, 20), radius=n / 2.0 - 1)
    cv = Canvas(n, n, 4)
    c = n / 2.0
    for col, wd in ((OUTLINE, 9.0), ((255, 255, 255, 255), 5.0)):
        cv.line([(c - 11, c), (c + 11, c)], col, wd)
        if sign > 0:
            cv.line([(c, c - 11), (c, c + 11)], col, wd)
    img.alpha_composite(cv.result())
    return img


def star(size=50):
    cv = Canvas(size, size, 4)
    c = size / 2.0
    cv.poly(star_points(c, c + 1.5, c - 2, c * 0.45), (255, 210, 50, 255), OUTLINE, 1.8)
    cv.poly(star_points(c, c + 1.5, c - 8, c * 0.25), (255, 244, 170, 255), None)
    return cv.result()

