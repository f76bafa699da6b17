"""The creature, drawn with cairo: a round, fluffy, frog-like body with two eye
bumps on top, and the faces, arms and props that tell its moods apart.

Every shape is drawn in the creature's own frame: origin at the middle of its
body, about 330 units wide, y pointing down. `draw(ctx, Look(...))` places it.
"""
import math
from dataclasses import dataclass, field

import cairo


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


INK = rgb("#3b4f3c")
BODY = rgb("#a9dc9b")
BODY_SHADE = rgb("#8cc583")
BELLY = rgb("#f6f1d3")
WHITE = (1, 1, 1)
PUPIL = rgb("#2c2a2a")
CHEEK = rgb("#f7a9ae")
BLUSH = rgb("#ee4f5f")
TEAR = rgb("#8fd3ff")
LINE = 6.0  # outline width

BODY_RX, BODY_RY = 165, 140
EYE_X, EYE_Y, EYE_R = 70, -112, 50


@dataclass
class Look:
    x: float = 300
    y: float = 340
    scale: float = 1.0
    squash: float = 1.0      # < 1 flattens the body, > 1 stretches it
    tilt: float = 0.0        # degrees, positive leans right
    eyes: str = "normal"
    mouth: str = "smile"
    brows: str = ""          # "", "angry", "worried", "bold"
    arms: str = "down"
    cheeks: str = "soft"     # "soft", "red", "puffed", "none"
    feet: bool = True
    extras: list = field(default_factory=list)  # names of props on the body
    tint: tuple = None       # multiplies the body colours (night light)


def _tinted(colour, tint):
    if not tint:
        return colour
    return tuple(c * t for c, t in zip(colour, tint))


def body_path(ctx, squash):
    """The body: an egg, wider at the bottom, with a soft fluffy rim."""
    steps = 180
    for i in range(steps + 1):
        t = 2 * math.pi * i / steps
        s = math.sin(t)
        r = 1 + 0.012 * math.cos(26 * t)
        x = BODY_RX * math.cos(t) * (1 + 0.07 * s) * r
        y = BODY_RY * s * (0.88 if s > 0 else 1.0) * r * squash
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def eye_bump_paths(ctx, squash):
    for sx in (-1, 1):
        ctx.new_sub_path()
        ctx.arc(sx * EYE_X, EYE_Y * squash, EYE_R, 0, 2 * math.pi)


def ellipse(ctx, x, y, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def fill_stroke(ctx, fill, ink=INK, width=LINE):
    ctx.set_source_rgb(*fill)
    ctx.fill_preserve()
    ctx.set_source_rgb(*ink)
    ctx.set_line_width(width)
    ctx.stroke()


def stroke(ctx, colour=INK, width=LINE):
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def heart_path(ctx, x, y, size):
    ctx.move_to(x, y + size * 0.35)
    ctx.curve_to(x - size * 1.1, y - size * 0.35, x - size * 0.45, y - size * 1.05, x, y - size * 0.45)
    ctx.curve_to(x + size * 0.45, y - size * 1.05, x + size * 1.1, y - size * 0.35, x, y + size * 0.35)
    ctx.close_path()


def star_path(ctx, x, y, r_out, r_in, points=5, turn=-90):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        (ctx.move_to if i == 0 else ctx.line_to)(x + r * math.cos(a), y + r * math.sin(a))
    ctx.close_path()


# ---- parts ---------------------------------------------------------------

def _feet(ctx, look):
    y = BODY_RY * 0.8 * look.squash
    for sx in (-1, 1):
        ellipse(ctx, sx * 75, y, 42, 22)
        fill_stroke(ctx, _tinted(BODY_SHADE, look.tint))


def _arm(ctx, look, x, y, angle, length=46, width=26):
    ellipse(ctx, x, y, length, width, angle)
    fill_stroke(ctx, _tinted(BODY, look.tint))


def _claws(ctx, x, y, angle):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    for i in (-1, 0, 1):
        ctx.move_to(40, i * 14 - 6)
        ctx.line_to(68, i * 16)
        ctx.line_to(40, i * 14 + 6)
        ctx.close_path()
        fill_stroke(ctx, WHITE, width=4)
    ctx.restore()


def _arms(ctx, look):
    sq = look.squash
    a = look.arms
    if a == "down":
        _arm(ctx, look, -160, 40 * sq, 70)
        _arm(ctx, look, 160, 40 * sq, -70)
    elif a == "flat":  # spread on the floor
        _arm(ctx, look, -175, 70 * sq, 10, 50, 22)
        _arm(ctx, look, 175, 70 * sq, -10, 50, 22)
    elif a == "up":
        _arm(ctx, look, -170, -40 * sq, -50)
        _arm(ctx, look, 170, -40 * sq, 50)
    elif a == "claws":
        for sx in (-1, 1):
            _claws(ctx, sx * 200, -95 * sq, -60 if sx < 0 else -120)
            _arm(ctx, look, sx * 185, -60 * sq, -55 * sx, 52, 30)
    elif a == "clasp":  # both hands pressed together in front
        _arm(ctx, look, -45, 60 * sq, -35, 44, 24)
        _arm(ctx, look, 45, 60 * sq, 35, 44, 24)
    elif a == "chin":  # one hand to the chin, the other down
        _arm(ctx, look, -160, 40 * sq, 70)
        _arm(ctx, look, 40, 40 * sq, -60, 46, 24)
    elif a == "knees":  # hugging itself, arms round the front
        _arm(ctx, look, -70, 85 * sq, 15, 60, 22)
        _arm(ctx, look, 70, 85 * sq, -15, 60, 22)
    elif a == "cheeks":  # hands on both cheeks
        _arm(ctx, look, -128, 5 * sq, 60, 44, 25)
        _arm(ctx, look, 128, 5 * sq, -60, 44, 25)
    elif a == "flex":  # one arm flexed high, the other held out as a fist
        _arm(ctx, look, -178, -55 * sq, -70, 50, 28)
        ellipse(ctx, -185, -112 * sq, 30, 26)  # the flexed muscle
        fill_stroke(ctx, _tinted(BODY, look.tint))
        _arm(ctx, look, 160, 40 * sq, -70)


def _eye_white(ctx, x, y, rx=31, ry=33):
    ellipse(ctx, x, y, rx, ry)
    fill_stroke(ctx, WHITE, width=4.5)


def _pupil(ctx, x, y, r=16, shine=True):
    ellipse(ctx, x, y, r, r * 1.08)
    ctx.set_source_rgb(*PUPIL)
    ctx.fill()
    if shine:
        ellipse(ctx, x + r * 0.35, y - r * 0.4, r * 0.38, r * 0.38)
        ctx.set_source_rgb(*WHITE)
        ctx.fill()


def _lid(ctx, x, y, rx, ry, cut, look, slant=0.0):
    """Covers the top of an eye with skin down to `cut` (0 top, 1 bottom)."""
    ctx.save()
    ellipse(ctx, x, y, rx, ry)
    ctx.clip()
    top = y - ry - 4
    edge = y - ry + 2 * ry * cut
    ctx.move_to(x - rx - 6, top)
    ctx.line_to(x + rx + 6, top)
    ctx.line_to(x + rx + 6, edge - slant)
    ctx.line_to(x - rx - 6, edge + slant)
    ctx.close_path()
    ctx.set_source_rgb(*_tinted(BODY, look.tint))
    ctx.fill()
    ctx.move_to(x - rx - 6, edge + slant)
    ctx.line_to(x + rx + 6, edge - slant)
    stroke(ctx, width=5)
    ctx.restore()
    ellipse(ctx, x, y, rx, ry)  # the eye's rim, over the lid's edge
    stroke(ctx, width=4.5)


def _eyes(ctx, look):
    sq = look.squash
    kind = look.eyes
    for side in (-1, 1):
        x, y = side * EYE_X, EYE_Y * sq + 4
        if kind == "normal":
            _eye_white(ctx, x, y)
            _pupil(ctx, x + 3, y + 4)
        elif kind == "half":  # bored: lids halfway, looking at nothing
            _eye_white(ctx, x, y)
            _pupil(ctx, x, y + 10, 14, shine=False)
            _lid(ctx, x, y, 31, 33, 0.55, look)
        elif kind == "sleep":  # closed, lids hanging down
            ctx.move_to(x - 26, y + 2)
            ctx.curve_to(x - 12, y + 18, x + 12, y + 18, x + 26, y + 2)
            stroke(ctx, width=6)
            for dx in (-14, 0, 14):
                ctx.move_to(x + dx, y + 13)
                ctx.line_to(x + dx * 1.3, y + 22)
                stroke(ctx, width=3.5)
        elif kind == "happy":  # closed, smiling
            ctx.move_to(x - 24, y + 10)
            ctx.curve_to(x - 12, y - 14, x + 12, y - 14, x + 24, y + 10)
            stroke(ctx, width=6.5)
        elif kind == "squeeze":  # > <
            d = side
            ctx.move_to(x - 20 * d, y - 16)
            ctx.line_to(x + 16 * d, y)
            ctx.line_to(x - 20 * d, y + 16)
            stroke(ctx, width=6.5)
        elif kind == "angry":
            _eye_white(ctx, x, y)
            _pupil(ctx, x - side * 3, y + 8, 15)
            _lid(ctx, x, y, 31, 33, 0.38, look, slant=side * 16)
        elif kind == "glow":  # enraged: narrow, burning eyes
            ellipse(ctx, x, y + 4, 34, 30)
            ctx.set_source_rgba(1, 0.85, 0.2, 0.45)
            ctx.fill()
            _eye_white(ctx, x, y + 4, 28, 24)
            ellipse(ctx, x - side * 2, y + 10, 9, 13)
            ctx.set_source_rgb(*rgb("#d8141e"))
            ctx.fill()
            _lid(ctx, x, y + 4, 28, 24, 0.42, look, slant=side * 20)
        elif kind == "teary":  # big wet eyes looking up
            _eye_white(ctx, x, y)
            _pupil(ctx, x, y - 2, 19)
            ellipse(ctx, x - 7, y + 8, 4, 4)
            ctx.set_source_rgb(*WHITE)
            ctx.fill()
            ctx.move_to(x - 26, y + 24)
            ctx.curve_to(x - 10, y + 36, x + 10, y + 36, x + 26, y + 24)
            stroke(ctx, TEAR, width=5)
        elif kind == "sparkle":  # delighted: big pupils full of stars
            _eye_white(ctx, x, y, 33, 35)
            _pupil(ctx, x, y + 2, 21, shine=False)
            star_path(ctx, x + 7, y - 6, 10, 4)
            ctx.set_source_rgb(*WHITE)
            ctx.fill()
            ellipse(ctx, x - 8, y + 10, 4, 4)
            ctx.fill()
        elif kind == "side":  # thinking: lids lowered, gaze off to the right
            _eye_white(ctx, x, y)
            _pupil(ctx, x + 15, y + 4, 13)
            _lid(ctx, x, y, 31, 33, 0.42, look, slant=side * 5)
        elif kind == "down":  # lonely: looking at the floor
            _eye_white(ctx, x, y)
            _pupil(ctx, x - 3, y + 16, 14)
            _lid(ctx, x, y, 31, 33, 0.3, look, slant=side * 8)
        elif kind == "bold":  # up for a challenge: sharp look straight ahead
            _eye_white(ctx, x, y)
            _pupil(ctx, x - side * 2, y + 6, 15)
            star_path(ctx, x + 4, y + 1, 6, 2.5, points=4, turn=0)
            ctx.set_source_rgb(*WHITE)
            ctx.fill()
            _lid(ctx, x, y, 31, 33, 0.3, look, slant=side * 12)
        elif kind == "heart":  # in love: heart-shaped pupils
            _eye_white(ctx, x, y)
            heart_path(ctx, x, y + 10, 26)
            ctx.set_source_rgb(*BLUSH)
            ctx.fill()
            ellipse(ctx, x + 8, y - 6, 5, 5)
            ctx.set_source_rgb(*WHITE)
            ctx.fill()


def _brows(ctx, look):
    if not look.brows:
        return
    sq = look.squash
    for side in (-1, 1):
        x, y = side * EYE_X, EYE_Y * sq - 40
        if look.brows == "angry":
            ctx.move_to(x - side * 34, y - 2)
            ctx.line_to(x + side * 26, y - 16)
            stroke(ctx, width=9)
        elif look.brows == "worried":
            ctx.move_to(x - side * 28, y - 12)
            ctx.line_to(x + side * 26, y + 2)
            stroke(ctx, width=7)
        elif look.brows == "bold":
            ctx.move_to(x - side * 32, y + 4)
            ctx.line_to(x + side * 28, y - 12)
            stroke(ctx, width=12)


def _cheeks(ctx, look):
    sq = look.squash
    if look.cheeks == "none":
        return
    for side in (-1, 1):
        x, y = side * 108, -8 * sq
        if look.cheeks == "soft":
            ellipse(ctx, x, y, 26, 14)
            ctx.set_source_rgba(*CHEEK, 0.85)
            ctx.fill()
        elif look.cheeks == "puffed":
            ellipse(ctx, x, y + 2, 34, 26)
            ctx.set_source_rgba(*rgb("#ff8a8a"), 0.8)
            ctx.fill()
        elif look.cheeks == "red":
            ellipse(ctx, x, y, 38, 22)
            ctx.set_source_rgb(*BLUSH)
            ctx.fill()
            for k in (-1, 0, 1):
                ctx.move_to(x + k * 14 - 6, y + 9)
                ctx.line_to(x + k * 14 + 6, y - 9)
                stroke(ctx, rgb("#b8182c"), width=3.5)


def _mouth(ctx, look):
    y = 12 * look.squash
    m = look.mouth
    if m == "smile":  # a small "ω"
        ctx.move_to(-22, y - 4)
        ctx.curve_to(-20, y + 10, -4, y + 10, 0, y)
        ctx.curve_to(4, y + 10, 20, y + 10, 22, y - 4)
        stroke(ctx, width=5.5)
    elif m == "flat":
        ctx.move_to(-18, y + 4)
        ctx.line_to(18, y + 4)
        stroke(ctx, width=5.5)
    elif m == "pout":  # へ
        ctx.move_to(-24, y + 12)
        ctx.line_to(-4, y - 2)
        ctx.line_to(22, y + 12)
        stroke(ctx, width=6)
    elif m == "wavy":
        ctx.move_to(-24, y + 6)
        for i in range(4):
            ctx.curve_to(-24 + 12 * i + 3, y - 2 + 12 * (i % 2), -24 + 12 * i + 9,
                         y - 2 + 12 * (i % 2), -24 + 12 * (i + 1), y + 6)
        stroke(ctx, width=5)
    elif m == "open":  # a wide open, laughing mouth
        ctx.move_to(-34, y - 6)
        ctx.curve_to(-30, y + 44, 30, y + 44, 34, y - 6)
        ctx.close_path()
        fill_stroke(ctx, rgb("#b8384a"), width=5.5)
        ellipse(ctx, 0, y + 22, 16, 8)
        ctx.set_source_rgb(*rgb("#f58a98"))
        ctx.fill()
    elif m == "fangs":  # a roaring mouth with pointed teeth
        ctx.move_to(-48, y - 12)
        ctx.curve_to(-40, y + 52, 40, y + 52, 48, y - 12)
        ctx.curve_to(20, y + 2, -20, y + 2, -48, y - 12)
        ctx.close_path()
        fill_stroke(ctx, rgb("#6a0c18"), width=6)
        for tx in (-30, -12, 12, 30):
            ctx.move_to(tx - 8, y - 4 + abs(tx) * -0.12)
            ctx.line_to(tx, y + 16)
            ctx.line_to(tx + 8, y - 4 + abs(tx) * -0.12)
            ctx.close_path()
            fill_stroke(ctx, WHITE, width=3)
    elif m == "o":  # small round mouth of a sleeper
        ellipse(ctx, 0, y + 6, 9, 11)
        fill_stroke(ctx, rgb("#b8384a"), width=4.5)
    elif m == "sad":
        ctx.move_to(-18, y + 10)
        ctx.curve_to(-10, y - 2, 10, y - 2, 18, y + 10)
        stroke(ctx, width=5.5)
    elif m == "grin":  # a confident grin with a gleam
        ctx.move_to(-36, y - 4)
        ctx.curve_to(-20, y + 26, 20, y + 26, 36, y - 4)
        ctx.close_path()
        fill_stroke(ctx, WHITE, width=5.5)
        ctx.move_to(-30, y + 4)
        ctx.line_to(30, y + 4)
        stroke(ctx, width=3)
    elif m == "tiny":  # a shy little smile
        ctx.move_to(-12, y + 2)
        ctx.curve_to(-6, y + 10, 6, y + 10, 12, y + 2)
        stroke(ctx, width=5)


def _tuft(ctx, look):
    """A curl of fluff between the eyes."""
    y = (-BODY_RY + 8) * look.squash
    ctx.move_to(-4, y + 6)
    ctx.curve_to(-10, y - 26, 24, y - 38, 22, y - 16)
    ctx.curve_to(20, y - 6, 6, y - 8, 8, y - 18)
    stroke(ctx, width=5.5)


def draw(ctx, look):
    ctx.save()
    ctx.translate(look.x, look.y)
    ctx.rotate(math.radians(look.tilt))
    ctx.scale(look.scale, look.scale)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    body = _tinted(BODY, look.tint)

    if look.feet:
        _feet(ctx, look)
    if look.arms in ("down", "up", "claws", "flat", "flex", "chin"):
        _arms(ctx, look)  # behind the body

    # The body and its eye bumps as one shape: outline twice as wide first,
    # then the fill over it, so no seam shows where they join.
    body_path(ctx, look.squash)
    eye_bump_paths(ctx, look.squash)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(LINE * 2)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*body)
    ctx.fill()

    # A cream belly, kept inside the body.
    ctx.save()
    body_path(ctx, look.squash)
    ctx.clip()
    ellipse(ctx, 0, 78 * look.squash, 112, 80 * look.squash)
    ctx.set_source_rgb(*_tinted(BELLY, look.tint))
    ctx.fill()
    ctx.restore()

    _tuft(ctx, look)
    _eyes(ctx, look)
    _brows(ctx, look)
    _cheeks(ctx, look)
    _mouth(ctx, look)
    if look.arms in ("clasp", "knees", "cheeks"):
        _arms(ctx, look)  # in front of the body
    for extra in look.extras:
        EXTRAS[extra](ctx, look)
    ctx.restore()


# ---- props worn on the body ---------------------------------------------

def _bump(ctx, look):
    """The lump of having been hit, with a plaster across it."""
    y = (-BODY_RY - 2) * look.squash
    ellipse(ctx, -6, y, 30, 22)
    fill_stroke(ctx, _tinted(BODY, look.tint))
    ctx.save()
    ctx.translate(-6, y - 2)
    ctx.rotate(math.radians(-20))
    ctx.rectangle(-34, -9, 68, 18)
    fill_stroke(ctx, rgb("#f3d6a8"), width=4)
    ctx.rectangle(-9, -9, 18, 18)
    ctx.set_source_rgb(*rgb("#e6bd86"))
    ctx.fill()
    ctx.restore()


def anger_mark(ctx, x, y, size, colour=rgb("#e8202e")):
    """Four bent strokes, the sign of a throbbing vein."""
    for k in range(4):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(math.radians(90 * k + 45))
        ctx.move_to(size * 0.25, -size * 0.75)
        ctx.curve_to(size * 0.2, -size * 0.35, size * 0.35, -size * 0.2, size * 0.75, -size * 0.25)
        ctx.restore()
    stroke(ctx, colour, width=size * 0.28)


def _anger(ctx, look):
    anger_mark(ctx, 150, -150 * look.squash, 36)


def _nightcap(ctx, look):
    y = (-BODY_RY + 18) * look.squash
    ctx.move_to(-120, y + 10)
    ctx.curve_to(-80, y - 60, 60, y - 120, 150, y - 60)
    ctx.curve_to(120, y - 40, 110, y - 10, 115, y + 5)
    ctx.curve_to(40, y - 25, -60, y - 15, -120, y + 10)
    ctx.close_path()
    fill_stroke(ctx, rgb("#6f7fd8"))
    for k in range(3):
        t = 0.25 + 0.25 * k
        ctx.move_to(-120 + 235 * t, y - 10 - 60 * t)
        ctx.line_to(-100 + 230 * t, y - 45 - 60 * t)
        stroke(ctx, rgb("#c9d0ff"), width=9)
    ellipse(ctx, 152, y - 60, 20, 20)
    fill_stroke(ctx, rgb("#fff6c8"))
    ctx.move_to(-128, y + 14)
    ctx.curve_to(-50, y - 20, 60, y - 30, 118, y + 6)
    stroke(ctx, rgb("#fff6c8"), width=14)


def _bubble(ctx, look):
    """A sleeper's nose bubble."""
    ellipse(ctx, 36, 0, 24, 24)
    ctx.set_source_rgba(*rgb("#cfeeff"), 0.7)
    ctx.fill_preserve()
    ctx.set_source_rgb(*rgb("#7fb8d8"))
    ctx.set_line_width(3)
    ctx.stroke()
    ellipse(ctx, 28, -8, 6, 6)
    ctx.set_source_rgb(*WHITE)
    ctx.fill()


def sweat(ctx, x, y, size):
    ctx.move_to(x, y - size)
    ctx.curve_to(x + size * 0.9, y, x + size * 0.6, y + size * 0.8, x, y + size * 0.8)
    ctx.curve_to(x - size * 0.6, y + size * 0.8, x - size * 0.9, y, x, y - size)
    ctx.close_path()
    fill_stroke(ctx, TEAR, rgb("#3a7fb0"), width=3)


def _sweat(ctx, look):
    sweat(ctx, 150, -150 * look.squash, 22)
    sweat(ctx, -165, -90 * look.squash, 16)


def _tears(ctx, look):
    y = EYE_Y * look.squash + 44
    for side in (-1, 1):
        ctx.move_to(side * (EYE_X + 20), y - 6)
        ctx.curve_to(side * (EYE_X + 30), y + 20, side * (EYE_X + 16), y + 40, side * (EYE_X + 26), y + 62)
        stroke(ctx, TEAR, width=10)


def _one_tear(ctx, look):
    y = EYE_Y * look.squash + 40
    sweat(ctx, EYE_X + 24, y + 14, 13)


def _headband(ctx, look):
    """A fighter's headband, tied round the tops of the eye bumps."""
    sq = look.squash
    red = rgb("#e23a32")
    ctx.move_to(-122, -128 * sq)
    ctx.curve_to(-95, -170 * sq, -40, -152 * sq, 0, -138 * sq)
    ctx.curve_to(40, -152 * sq, 95, -170 * sq, 122, -128 * sq)
    stroke(ctx, INK, width=28)
    ctx.move_to(-122, -128 * sq)
    ctx.curve_to(-95, -170 * sq, -40, -152 * sq, 0, -138 * sq)
    ctx.curve_to(40, -152 * sq, 95, -170 * sq, 122, -128 * sq)
    stroke(ctx, red, width=18)
    # the knot's tails, flying
    for end in ((175, -175, 215, -140, 250, -168), (170, -120, 205, -95, 240, -110)):
        ctx.move_to(120, -132 * sq)
        ctx.curve_to(end[0], end[1] * sq, end[2], end[3] * sq, end[4], end[5] * sq)
        stroke(ctx, INK, width=17)
        ctx.move_to(120, -132 * sq)
        ctx.curve_to(end[0], end[1] * sq, end[2], end[3] * sq, end[4], end[5] * sq)
        stroke(ctx, red, width=10)
    ellipse(ctx, 122, -130 * sq, 14, 12)
    fill_stroke(ctx, red, width=4)


def _flower(ctx, look):
    """A little flower tucked behind one eye bump."""
    x, y = EYE_X + 40, EYE_Y * look.squash - 36
    for k in range(5):
        a = math.radians(72 * k - 90)
        ellipse(ctx, x + 15 * math.cos(a), y + 15 * math.sin(a), 12, 12)
        fill_stroke(ctx, rgb("#ffd2e0"), width=3.5)
    ellipse(ctx, x, y, 9, 9)
    fill_stroke(ctx, rgb("#ffd84a"), width=3)


def _shiver(ctx, look):
    """Short lines of trembling on both sides."""
    for side in (-1, 1):
        for k in range(3):
            x = side * (205 + 14 * k)
            ctx.move_to(x, -40 + 28 * k)
            ctx.line_to(x + side * 10, -30 + 28 * k)
            stroke(ctx, width=4)


EXTRAS = {
    "bump": _bump,
    "anger": _anger,
    "nightcap": _nightcap,
    "bubble": _bubble,
    "sweat": _sweat,
    "tears": _tears,
    "one_tear": _one_tear,
    "headband": _headband,
    "flower": _flower,
    "shiver": _shiver,
}
