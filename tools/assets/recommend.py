"""Pictures of the exit dialog, plain files under "res/unpacker/recommend/".

The dialog scales every picture to its design size in a 720 x 1280 space,
so each is drawn at exactly that size. They are not atlas frames and carry
no language prefix; the lettering is short English with a Chinese line
where there is room.
"""

import os

from PIL import Image, ImageChops

import frontend
from paint import Canvas, OUTLINE, blank, draw_text, gradient_text, with_alpha

DIR = "res/unpacker/recommend/"

FRAME_COLORS = [(236, 150, 30), (70, 150, 230), (90, 190, 90), (210, 70, 60), (160, 90, 210), (40, 180, 180)]


def background():
    w, h = 720, 1280
    img = Image.new("RGBA", (w, h), (8, 12, 22, 215))
    cv = Canvas(w, h, 1)
    cv.rect((0, 0, w, 90), (20, 30, 50, 230), None)
    cv.rect((0, h - 130, w, h), (20, 30, 50, 230), None)
    img.alpha_composite(cv.result())
    return img


def title():
    w, h = 290, 50
    img = blank(w, h)
    gradient_text(img, (w / 2.0, h / 2.0), "EXIT  退出", "CN", 36, frontend.GOLD_TOP, frontend.GOLD_BOTTOM,
                  stroke=3, max_w=w - 10)
    return img


def frame(d):
    """590 x 1050 around the 559 x 990 app picture; the middle stays clear."""
    w, h = 590, 1050
    col = FRAME_COLORS[d]
    cv = Canvas(w, h, 2)
    cv.rect((2, 2, w - 2, h - 2), with_alpha(col, 255), OUTLINE, 3.0, radius=24)
    cv.rect((8, 8, w - 8, h - 8), None, (255, 255, 255, 160), 2.0, radius=20)
    img = cv.result()
    hole = Image.new("L", (w, h), 255)
    inner = Canvas(w, h, 2)
    inner.rect(((w - 559) / 2.0 + 4, (h - 990) / 2.0 + 4, (w + 559) / 2.0 - 4, (h + 990) / 2.0 - 4),
               (255, 255, 255, 255), None, radius=12)
    cut = inner.result().getchannel("A")
    hole.paste(0, (0, 0), cut)
    img.putalpha(ImageChops.multiply(img.getchannel("A"), hole))
    return img


def badge(kind):
    n = 145
    col, label = {"free": ((60, 180, 80), "FREE"), "hot": ((220, 60, 40), "HOT"), "new": ((240, 160, 30), "NEW")}[kind]
    cv = Canvas(n, n, 4)
    c = n / 2.0
    cv.circle(c, c, c - 3, with_alpha(col, 255), OUTLINE, 3.0)
    cv.circle(c, c, c - 12, None, (255, 255, 255, 200), 2.0)
    img = cv.result()
    draw_text(img, (c, c), label, "EN", 40, stroke=3, max_w=n - 30)
    return img


def button(kind, pressed):
    size = {"yes": (145, 54), "more": (165, 70), "cancel": (145, 54)}[kind]
    label = {"yes": "Yes", "more": "More", "cancel": "Cancel"}[kind]
    top, bottom = {"yes": ((120, 220, 110), (40, 140, 50)), "more": ((255, 196, 70), (206, 96, 20)),
                   "cancel": ((230, 100, 90), (160, 40, 36))}[kind]
    if pressed:
        top, bottom = bottom, tuple(int(c * 0.7) for c in bottom)
    return frontend.labelled_button(size[0], size[1], label, "EN", top, bottom, int(size[1] * 0.5))


def writer(paint, *args):
    def write(abs_path, _rel):
        os.makedirs(os.path.dirname(abs_path), exist_ok=True)
        paint(*args).save(abs_path, optimize=False, compress_level=9)
    return write


FILES = {
    DIR + "dialog_bg.png": writer(background),
    DIR + "dialog_title.png": writer(title),
    DIR + "dialog_free.png": writer(badge, "free"),
    DIR + "dialog_hot.png": writer(badge, "hot"),
    DIR + "dialog_new.png": writer(badge, "new"),
    DIR + "dialog_yes.png": writer(button, "yes", False),
    DIR + "dialog_yes_click.png": writer(button, "yes", True),
    DIR + "dialog_more.png": writer(button, "more", False),
    DIR + "dialog_more_click.png": writer(button, "more", True),
    DIR + "dialog_cancel.png": writer(button, "cancel", False),
    DIR + "dialog_cancel_click.png": writer(button, "cancel", True),
}
for _d in range(6):
    FILES[DIR + "dialog_frame_%d.png" % _d] = writer(frame, _d)
