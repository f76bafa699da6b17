#!/usr/bin/env python3
"""Draws the game's pictures into data/img/:

    ttl.gif        the title, shown while a script runs
    0.gif..9.gif   the creature in each of its ten moods (600 x 600)
    0m.gif..9m.gif the same scenes as report-board thumbnails (160 x 160)

and the desktop icon, the creature's face drawn for each size, into
packaging/icons/hicolor/NxN/apps/mokero.png.

Run from anywhere:  python3 tools/art/make.py
Needs python3-cairo, python3-pil and fonts-noto-cjk (Debian packages).
The output is the same on every run, so only real changes show in git.
"""
import io
import math
import pathlib
import random
import sys

import cairo
from PIL import Image

sys.dont_write_bytecode = True  # leave no cache beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import creature as cr  # noqa: E402
import icon  # noqa: E402
from creature import Look, rgb, ellipse, fill_stroke, stroke, heart_path, star_path  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "data" / "img"
ICONS = ROOT / "packaging" / "icons" / "hicolor"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SIZE = 600
THUMB = 160
COLOURS = 128  # per picture, well under GIF's 256
TITLE_FONT = "Noto Sans CJK JP"


# ---- backgrounds and scenery ---------------------------------------------

def fill_all(ctx, colour):
    ctx.set_source_rgb(*colour)
    ctx.paint()


def vertical(ctx, top, bottom, y0=0, y1=SIZE):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    ctx.rectangle(0, y0, SIZE, y1 - y0)
    ctx.set_source(g)
    ctx.fill()


def floor(ctx, y, colour, line=None):
    ctx.rectangle(0, y, SIZE, SIZE - y)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    if line:
        ctx.move_to(0, y)
        ctx.line_to(SIZE, y)
        stroke(ctx, line, width=4)


def shadow(ctx, x, y, rx, ry, alpha=0.18):
    ellipse(ctx, x, y, rx, ry)
    ctx.set_source_rgba(0, 0, 0, alpha)
    ctx.fill()


def burst(ctx, x, y, colour, rays=24, turn=0.0):
    for k in range(rays):
        a0 = math.radians(turn + 360 * k / rays)
        a1 = math.radians(turn + 360 * (k + 0.5) / rays)
        ctx.move_to(x, y)
        ctx.line_to(x + 900 * math.cos(a0), y + 900 * math.sin(a0))
        ctx.line_to(x + 900 * math.cos(a1), y + 900 * math.sin(a1))
        ctx.close_path()
    ctx.set_source_rgb(*colour)
    ctx.fill()


def dots(ctx, colour, step=60, r=9):
    for row in range(SIZE // step + 2):
        for col in range(SIZE // step + 2):
            x = col * step + (step / 2 if row % 2 else 0)
            ellipse(ctx, x, row * step, r, r)
    ctx.set_source_rgb(*colour)
    ctx.fill()


def cloud(ctx, x, y, w, colour, ink=None):
    for dx, dy, r in ((-0.32, 0.05, 0.24), (-0.08, -0.12, 0.3), (0.22, -0.02, 0.26), (0.4, 0.1, 0.17),
                      (-0.45, 0.14, 0.15)):
        ctx.new_sub_path()
        ctx.arc(x + dx * w, y + dy * w, r * w, 0, 2 * math.pi)
    ctx.rectangle(x - 0.45 * w, y + 0.05 * w, 0.85 * w, 0.2 * w)
    if ink:
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(10)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()


def text(ctx, s, x, y, size, colour, face="DejaVu Sans", outlines=(), fit=SIZE):
    """Bold text centred on x; `outlines` are (colour, width) strokes under it, widest first."""
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    widest = max((w for _, w in outlines), default=0)
    if ext.width + widest > fit:  # shrink to fit, outline included
        ctx.set_font_size(size * fit / (ext.width + widest))
        ext = ctx.text_extents(s)
    ctx.move_to(x - ext.width / 2 - ext.x_bearing, y)
    ctx.text_path(s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for ink, width in outlines:
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(width)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()


def ellipsis_bubble(ctx, x, y):
    """A speech bubble that says nothing at all."""
    ellipse(ctx, x, y, 62, 42)
    ctx.move_to(x - 30, y + 30)
    ctx.line_to(x - 58, y + 66)
    ctx.line_to(x - 6, y + 38)
    fill_stroke(ctx, (1, 1, 1), width=5)
    ellipse(ctx, x, y, 58, 38)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    for k in (-1, 0, 1):
        ellipse(ctx, x + 24 * k, y, 6, 6)
    ctx.set_source_rgb(*cr.INK)
    ctx.fill()


def note(ctx, x, y, size, colour):
    """A quaver."""
    ellipse(ctx, x, y, size * 0.45, size * 0.33, -20)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    ctx.move_to(x + size * 0.4, y - size * 0.1)
    ctx.line_to(x + size * 0.4, y - size * 1.3)
    ctx.curve_to(x + size * 0.7, y - size, x + size * 1.1, y - size * 0.9, x + size * 0.9, y - size * 0.5)
    stroke(ctx, colour, width=size * 0.16)


def sparkle(ctx, x, y, size, colour):
    star_path(ctx, x, y, size, size * 0.25, points=4, turn=0)
    ctx.set_source_rgb(*colour)
    ctx.fill()


# ---- the ten moods ---------------------------------------------------------

def scene0(ctx):
    """ひま: nothing happened, so it melted into the floor."""
    fill_all(ctx, rgb("#f4e8d2"))
    floor(ctx, 440, rgb("#dcc29c"), rgb("#c4a57c"))
    # a wall clock, the only thing that moves
    ellipse(ctx, 110, 110, 52, 52)
    fill_stroke(ctx, (1, 1, 1), rgb("#8a6d4a"), 8)
    ctx.move_to(110, 110)
    ctx.line_to(110, 74)
    ctx.move_to(110, 110)
    ctx.line_to(138, 124)
    stroke(ctx, rgb("#5a4630"), 6)
    shadow(ctx, 300, 475, 210, 26)
    cr.draw(ctx, Look(x=300, y=400, squash=0.72, tilt=-3, eyes="half", mouth="flat", arms="flat"))
    ellipsis_bubble(ctx, 470, 170)
    # a fly, round and round
    ctx.set_dash([2, 14])
    ctx.arc(300, 215, 70, math.radians(200), math.radians(520))
    stroke(ctx, rgb("#9a8a70"), 4)
    ctx.set_dash([])
    ellipse(ctx, 352, 164, 8, 6)
    ctx.set_source_rgb(*rgb("#4a4038"))
    ctx.fill()
    for dx in (-6, 6):
        ellipse(ctx, 352 + dx, 156, 6, 9, dx * 4)
    ctx.set_source_rgba(0.8, 0.9, 1, 0.9)
    ctx.fill()


def scene1(ctx):
    """おこってる: someone hit it, and it has puffed up."""
    fill_all(ctx, rgb("#ffe0d8"))
    burst(ctx, 300, 330, rgb("#ffc9bd"))
    floor(ctx, 505, rgb("#f2b3a6"))
    shadow(ctx, 300, 530, 200, 24)
    cr.draw(ctx, Look(x=300, y=350, scale=1.08, eyes="angry", brows="angry", mouth="pout",
                      cheeks="puffed", arms="down", extras=["bump", "anger", "shiver"]))
    for x, y, s in ((95, 440, 0.9), (505, 430, 1.0)):  # puffs of steam
        cloud(ctx, x, y, 70 * s, (1, 1, 1))


def scene2(ctx):
    """ねむい: the middle of the night."""
    vertical(ctx, rgb("#141a3e"), rgb("#2f3b78"))
    rnd = random.Random(2)
    for _ in range(60):
        x, y, r = rnd.uniform(0, SIZE), rnd.uniform(0, 360), rnd.uniform(1.5, 3.5)
        ellipse(ctx, x, y, r, r)
    ctx.set_source_rgb(*rgb("#fff6c4"))
    ctx.fill()
    for x, y in ((80, 90), (520, 250), (200, 40)):
        sparkle(ctx, x, y, 12, rgb("#fff6c4"))
    # a crescent moon: a disc with a bite of sky taken out
    ctx.push_group()
    ellipse(ctx, 480, 100, 56, 56)
    ctx.set_source_rgb(*rgb("#ffe89a"))
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ellipse(ctx, 505, 82, 50, 50)
    ctx.fill()
    ctx.pop_group_to_source()
    ctx.paint()
    # a cushion to sleep on
    ellipse(ctx, 300, 515, 240, 55)
    fill_stroke(ctx, rgb("#8f7bd0"), rgb("#2a2350"))
    cr.draw(ctx, Look(x=300, y=385, squash=0.9, eyes="sleep", mouth="o", arms="down",
                      tint=(0.78, 0.82, 1.0), extras=["nightcap", "bubble"]))
    for x, y, s in ((150, 270, 46), (110, 222, 36), (82, 184, 28)):
        text(ctx, "Z", x, y, s, rgb("#fff6c4"))


def scene3(ctx):
    """ごめんなさい: it was scolded and is very, very sorry."""
    fill_all(ctx, rgb("#e3eaf3"))
    for k in range(9):  # gloom lines
        x = 40 + 65 * k
        ctx.move_to(x, 0)
        ctx.line_to(x, 120 + 40 * (k % 3))
        stroke(ctx, rgb("#c7d3e4"), 8)
    floor(ctx, 480, rgb("#c9d4e2"))
    shadow(ctx, 320, 505, 190, 22)
    cr.draw(ctx, Look(x=320, y=380, squash=0.84, tilt=6, eyes="squeeze", brows="worried", mouth="wavy",
                      arms="clasp", cheeks="soft", extras=["sweat", "tears"]))
    # the scolding finger, from a lab coat's sleeve
    ctx.save()
    ctx.translate(40, 140)
    ctx.rotate(math.radians(25))
    ctx.rectangle(-140, -38, 130, 76)
    fill_stroke(ctx, (1, 1, 1), rgb("#6c7a8c"))
    ellipse(ctx, 18, 0, 40, 32)
    fill_stroke(ctx, rgb("#ffd9b8"), rgb("#8a5a3c"))
    ctx.move_to(40, -14)
    ctx.line_to(104, -14)
    ctx.arc(104, -2, 12, -math.pi / 2, math.pi / 2)
    ctx.line_to(40, 10)
    fill_stroke(ctx, rgb("#ffd9b8"), rgb("#8a5a3c"))
    ctx.restore()
    for k in range(3):  # it wags
        a = math.radians(10 + 14 * k)
        ctx.move_to(150 + 40 * math.cos(a), 150 + 40 * math.sin(a))
        ctx.line_to(150 + 62 * math.cos(a), 150 + 62 * math.sin(a))
        stroke(ctx, rgb("#6c7a8c"), 5)


def flames(ctx, x, y, w, h, colour, seed):
    rnd = random.Random(seed)
    n = 9
    ctx.move_to(x - w, y)
    for k in range(n):
        x0 = x - w + 2 * w * k / n
        x1 = x - w + 2 * w * (k + 1) / n
        tip = h * rnd.uniform(0.55, 1.0) * (1 - abs((x0 + x1) / 2 - x) / w * 0.6)
        ctx.curve_to(x0, y - tip * 0.5, (x0 + x1) / 2 - 10, y - tip * 0.8, (x0 + x1) / 2, y - tip)
        ctx.curve_to((x0 + x1) / 2 + 10, y - tip * 0.6, x1, y - tip * 0.3, x1, y - tip * 0.1)
    ctx.line_to(x + w, y + 40)
    ctx.line_to(x - w, y + 40)
    ctx.close_path()
    ctx.set_source_rgb(*colour)
    ctx.fill()


def scene4(ctx):
    """いきりたってる: enraged, and after the researcher who wrote the note."""
    vertical(ctx, rgb("#1c0610"), rgb("#4a0c16"))
    flames(ctx, 300, 520, 300, 470, rgb("#8e1a14"), 4)
    flames(ctx, 300, 520, 270, 380, rgb("#d8401c"), 5)
    flames(ctx, 300, 520, 230, 280, rgb("#f7a234"), 6)
    floor(ctx, 520, rgb("#2a0a0e"))
    cr.draw(ctx, Look(x=300, y=365, scale=1.1, eyes="glow", brows="angry", mouth="fangs", arms="claws",
                      cheeks="none", extras=["anger"]))
    # the glasses the researcher dropped while running away
    ctx.save()
    ctx.translate(95, 555)
    ctx.rotate(math.radians(-12))
    for dx in (-26, 26):
        ellipse(ctx, dx, 0, 22, 16)
        fill_stroke(ctx, rgb("#9fd0e8"), rgb("#e8e8e8"), 5)
    ctx.move_to(-4, -2)
    ctx.line_to(4, -2)
    stroke(ctx, rgb("#e8e8e8"), 5)
    ctx.move_to(18, -10)  # a crack in one lens
    ctx.line_to(30, 2)
    ctx.line_to(24, 10)
    stroke(ctx, (1, 1, 1), 2.5)
    ctx.restore()


def scene5(ctx):
    """さみしい: left alone, small in an empty room."""
    fill_all(ctx, rgb("#4b5169"))
    floor(ctx, 430, rgb("#3b4057"))
    # one light from above, and the creature in it
    ctx.move_to(330, 0)
    ctx.line_to(410, 0)
    ctx.line_to(520, 520)
    ctx.line_to(230, 520)
    ctx.close_path()
    ctx.set_source_rgba(1, 0.97, 0.85, 0.16)
    ctx.fill()
    ellipse(ctx, 375, 520, 145, 30)
    ctx.set_source_rgba(1, 0.97, 0.85, 0.22)
    ctx.fill()
    shadow(ctx, 395, 518, 95, 14, 0.3)
    cr.draw(ctx, Look(x=375, y=462, scale=0.46, tilt=-4, eyes="down", brows="worried", mouth="sad",
                      arms="knees", cheeks="none", extras=["one_tear"]))
    # a lone dead leaf far away
    ellipse(ctx, 110, 520, 16, 7, -20)
    ctx.set_source_rgb(*rgb("#7a6a50"))
    ctx.fill()


def beach_ball(ctx, x, y, r):
    colours = [rgb("#ff5a5a"), (1, 1, 1), rgb("#4aa8ff"), (1, 1, 1), rgb("#ffd23a"), (1, 1, 1)]
    for k, c in enumerate(colours):
        ctx.move_to(x, y)
        ctx.arc(x, y, r, math.radians(60 * k - 90), math.radians(60 * (k + 1) - 90))
        ctx.close_path()
        ctx.set_source_rgb(*c)
        ctx.fill()
    ellipse(ctx, x, y, r, r)
    stroke(ctx, width=5)


def scene6(ctx):
    """あそんで: it wants attention, and it has brought a ball."""
    fill_all(ctx, rgb("#fff3b0"))
    dots(ctx, rgb("#ffe47a"))
    floor(ctx, 520, rgb("#ffd27a"))
    shadow(ctx, 300, 545, 130, 16, 0.15)
    for k in (-1, 0, 1):  # it bounces
        ctx.move_to(300 + 70 * k, 475)
        ctx.line_to(300 + 80 * k, 510)
        stroke(ctx, rgb("#e0a840"), 6)
    cr.draw(ctx, Look(x=300, y=320, scale=0.95, eyes="sparkle", mouth="open", arms="up"))
    beach_ball(ctx, 300, 105, 62)
    note(ctx, 80, 190, 44, rgb("#ff7a9a"))
    note(ctx, 520, 260, 38, rgb("#5aa0ff"))
    heart_path(ctx, 500, 110, 26)
    ctx.set_source_rgb(*rgb("#ff7a9a"))
    ctx.fill()
    sparkle(ctx, 110, 400, 20, (1, 1, 1))
    sparkle(ctx, 500, 420, 16, (1, 1, 1))


def scene7(ctx):
    """ものおもい: it seems low; a little cloud of its own rains on it."""
    vertical(ctx, rgb("#a99fc8"), rgb("#d9d3e8"))
    floor(ctx, 470, rgb("#9a92b8"))
    shadow(ctx, 300, 495, 190, 22)
    cr.draw(ctx, Look(x=300, y=375, scale=0.92, tilt=-5, eyes="side", brows="worried", mouth="sad",
                      arms="chin", cheeks="none"))
    cloud(ctx, 300, 80, 190, rgb("#8a8aa0"), rgb("#5a5a72"))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    rnd = random.Random(7)
    for k in range(12):
        x = 200 + 200 * k / 11 + rnd.uniform(-6, 6)
        y = 150 + rnd.uniform(0, 60)
        ctx.move_to(x, y)
        ctx.line_to(x - 5, y + 24)
    stroke(ctx, rgb("#6fa8d8"), 5)
    # a thought that does not get anywhere
    for k, (x, y, r) in enumerate(((470, 250, 8), (495, 215, 12), (520, 170, 20))):
        ellipse(ctx, x, y, r, r)
        fill_stroke(ctx, (1, 1, 1), cr.INK, 3.5)


def boxing_glove(ctx, x, y, r):
    ellipse(ctx, x, y, r, r * 0.92)
    fill_stroke(ctx, rgb("#e8302a"), cr.INK, 7)
    ellipse(ctx, x - r * 0.55, y + r * 0.15, r * 0.42, r * 0.5, 20)  # the thumb
    fill_stroke(ctx, rgb("#e8302a"), cr.INK, 6)
    ellipse(ctx, x + r * 0.3, y - r * 0.35, r * 0.28, r * 0.16, -30)
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.fill()


def scene8(ctx):
    """ちからだめし: it wants a trial of strength, and it has chosen you."""
    fill_all(ctx, rgb("#ffcf6e"))
    burst(ctx, 300, 300, rgb("#ffb13f"), rays=20, turn=5)
    floor(ctx, 520, rgb("#e8902c"))
    shadow(ctx, 280, 540, 190, 22)
    cr.draw(ctx, Look(x=270, y=360, scale=0.92, eyes="bold", mouth="grin", arms="flex",
                      cheeks="none", extras=["headband"]))
    # its other fist, coming straight at you
    for k in range(7):
        a = math.radians(-80 + 30 * k)
        ctx.move_to(420 + 88 * math.cos(a), 440 + 88 * math.sin(a))
        ctx.line_to(420 + 125 * math.cos(a), 440 + 125 * math.sin(a))
    stroke(ctx, (1, 1, 1), 6)
    boxing_glove(ctx, 420, 440, 76)
    sparkle(ctx, 80, 110, 26, (1, 1, 1))
    sparkle(ctx, 530, 80, 18, (1, 1, 1))


def scene9(ctx):
    """すきなひとおもう: red cheeks, thinking of the one it loves."""
    fill_all(ctx, rgb("#ffe0ea"))
    rnd = random.Random(9)
    for _ in range(14):
        heart_path(ctx, rnd.uniform(20, 580), rnd.uniform(20, 560), rnd.uniform(12, 26))
    ctx.set_source_rgb(*rgb("#ffc2d4"))
    ctx.fill()
    floor(ctx, 500, rgb("#f7bcd0"))
    shadow(ctx, 320, 525, 190, 22, 0.12)
    cr.draw(ctx, Look(x=320, y=375, scale=0.92, tilt=7, eyes="heart", mouth="tiny", arms="cheeks",
                      cheeks="red", extras=["flower"]))
    # what it is thinking of
    for x, y, r in ((160, 200, 9), (130, 165, 14)):
        ellipse(ctx, x, y, r, r)
        fill_stroke(ctx, (1, 1, 1), cr.INK, 3.5)
    ellipse(ctx, 110, 95, 80, 58)
    fill_stroke(ctx, (1, 1, 1), cr.INK, 4)
    heart_path(ctx, 110, 108, 40)
    ctx.set_source_rgb(*cr.BLUSH)
    ctx.fill()
    sparkle(ctx, 520, 120, 20, (1, 1, 1))
    sparkle(ctx, 470, 210, 12, (1, 1, 1))


def title(ctx):
    """The title: the name above a pond, and the creature peeking out of it."""
    vertical(ctx, rgb("#bfe6ff"), rgb("#eaf7ff"), 0, 420)
    cloud(ctx, 90, 300, 120, (1, 1, 1))
    cloud(ctx, 520, 250, 100, (1, 1, 1))
    # the hill and the lab on it
    ellipse(ctx, 470, 430, 260, 80)
    ctx.set_source_rgb(*rgb("#b5dd8c"))
    ctx.fill()
    ctx.rectangle(430, 315, 90, 60)
    fill_stroke(ctx, (1, 1, 1), rgb("#6a7a8a"), 4)
    ctx.move_to(420, 318)
    ctx.line_to(475, 282)
    ctx.line_to(530, 318)
    ctx.close_path()
    fill_stroke(ctx, rgb("#e86a5a"), rgb("#6a7a8a"), 4)
    ctx.rectangle(466, 340, 18, 35)
    fill_stroke(ctx, rgb("#8fc0e0"), rgb("#6a7a8a"), 3)
    # the pond
    ctx.rectangle(0, 400, SIZE, 200)
    ctx.set_source_rgb(*rgb("#7cc6e8"))
    ctx.fill()
    ctx.save()
    ctx.rectangle(0, 0, SIZE, 468)
    ctx.clip()
    cr.draw(ctx, Look(x=300, y=500, scale=0.95, eyes="normal", mouth="smile", arms="down", feet=False))
    ctx.restore()
    # ripples and lily pads in front of it
    ctx.rectangle(0, 466, SIZE, 134)
    ctx.set_source_rgb(*rgb("#6bbce2"))
    ctx.fill()
    for x, y, w in ((300, 468, 240), (300, 500, 180)):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(w, 14)
        ctx.arc(0, 0, 1, 0, math.pi)
        ctx.restore()
        stroke(ctx, (1, 1, 1), 4)
    for x, y, r in ((90, 540, 46), (500, 555, 52), (200, 580, 30)):
        ctx.move_to(x, y)
        ctx.arc(x, y, r, math.radians(-60), math.radians(-70))
        ctx.close_path()
        fill_stroke(ctx, rgb("#6fc06a"), rgb("#3e7a44"), 4)
    ellipse(ctx, 500, 540, 12, 12)
    fill_stroke(ctx, rgb("#ffc0d8"), rgb("#c0607a"), 3)
    # the name, in round, fat letters
    text(ctx, "もけろさん", 300, 150, 112, rgb("#7cc86e"), TITLE_FONT, [(cr.INK, 30), ((1, 1, 1), 12)], fit=560)
    text(ctx, "もけろ研究所　観察記録", 300, 222, 30, cr.INK, TITLE_FONT, [((1, 1, 1), 8)])


SCENES = [scene0, scene1, scene2, scene3, scene4, scene5, scene6, scene7, scene8, scene9]


# ---- output ----------------------------------------------------------------

def render(scene, size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    ctx.scale(size / SIZE, size / SIZE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    scene(ctx)
    surface.flush()
    image = Image.frombuffer("RGBA", (size, size), bytes(surface.get_data()), "raw", "BGRA", 0, 1)
    return image.convert("RGB")


def save_gif(image, path):
    # No dithering: flat colours keep the files small and the lines clean.
    paletted = image.quantize(colors=COLOURS, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    buf = io.BytesIO()
    paletted.save(buf, "GIF", optimize=True)
    path.write_bytes(buf.getvalue())


def save_icon(size):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    icon.draw(cairo.Context(surface), size)
    surface.flush()
    image = Image.frombuffer("RGBA", (size, size), bytes(surface.get_data()), "raw", "BGRa", 0, 1)
    path = ICONS / f"{size}x{size}" / "apps" / "mokero.png"
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, "PNG", optimize=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    save_gif(render(title, SIZE), OUT / "ttl.gif")
    for n, scene in enumerate(SCENES):
        save_gif(render(scene, SIZE), OUT / f"{n}.gif")
        save_gif(render(scene, THUMB), OUT / f"{n}m.gif")
    total = sum(p.stat().st_size for p in OUT.glob("*.gif"))
    print(f"wrote 21 pictures to {OUT} ({total // 1024} KiB)")
    for size in ICON_SIZES:
        save_icon(size)
    print(f"wrote {len(ICON_SIZES)} icons to {ICONS}")


if __name__ == "__main__":
    main()
