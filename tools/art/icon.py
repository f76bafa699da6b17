"""The desktop icon: the creature's face, head on, drawn for each size.

A picture scaled down to 16 px is a smudge, so every size is drawn afresh:
outlines of whole or half pixels, the eyes' centres on pixel corners below
64 px so the discs sit square on the grid, and the details that would only
blur (the eyes' rims and shine, the curl of fluff) left out where they do.
"""
import math

import cairo

import creature as cr

# Outline width in pixels; bigger icons scale it.
LINE = {16: 1.0, 22: 1.5, 24: 1.5, 32: 2.0, 48: 2.5}


def draw(ctx, s):
    """Draws the face into an s x s pixel square on a transparent ground."""
    small = s < 64
    line = LINE.get(s, s / 20)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    cx = s / 2
    # the head: a wide oval with the two eye bumps on top, as in the game
    rx, ry = s / 2 - line, s * 0.36
    cy = s - ry - line
    bump_r, bump_x, bump_y = s * 0.22, s * 0.26, s * 0.3
    if small:
        bump_x, bump_y = round(bump_x), round(bump_y)
    bump_y += line / 2
    cr.ellipse(ctx, cx, cy, rx, ry)
    for side in (-1, 1):
        ctx.new_sub_path()
        ctx.arc(cx + side * bump_x, bump_y, bump_r, 0, 2 * math.pi)
    # outline twice as wide under the fill, so no seam shows where they join
    ctx.set_source_rgb(*cr.INK)
    ctx.set_line_width(line * 2)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*cr.BODY)
    ctx.fill()

    if s >= 48:
        _tuft(ctx, cx, bump_y - bump_r * 0.55, s / 330 * 1.3, line * 0.9)
    for side in (-1, 1):
        _eye(ctx, s, cx + side * bump_x, bump_y + (0 if small else bump_r * 0.08), bump_r, line)
    for side in (-1, 1):
        cr.ellipse(ctx, cx + side * s * 0.31, cy + ry * 0.12, s * 0.085, s * 0.05)
        ctx.set_source_rgba(*cr.CHEEK, 0.95)
        ctx.fill()
    _mouth(ctx, cx, cy + ry * 0.02, s * 0.085, line * 0.9 if s > 16 else 1.0)


def _eye(ctx, s, x, y, bump_r, line):
    small = s < 64
    white_r = bump_r * (0.72 if s <= 24 else 0.68)
    cr.ellipse(ctx, x, y, white_r, white_r * (1 if small else 1.05))
    ctx.set_source_rgb(*cr.WHITE)
    if s > 24:  # a rim only where it is more than a grey fringe
        ctx.fill_preserve()
        ctx.set_source_rgb(*cr.INK)
        ctx.set_line_width(line * 0.8)
        ctx.stroke()
    else:
        ctx.fill()
    pupil_r = white_r * (0.62 if s <= 24 else 0.52)
    px, py = x + white_r * 0.12, y + white_r * 0.2
    if small:  # at least two pixels across, square on the grid
        px, py = round(px), round(py)
        pupil_r = max(pupil_r, 1.15)
    cr.ellipse(ctx, px, py, pupil_r, pupil_r * (1 if small else 1.08))
    ctx.set_source_rgb(*cr.PUPIL)
    ctx.fill()
    if s >= 32:
        r = max(pupil_r * 0.4, 1.0 if s < 48 else 0)
        cr.ellipse(ctx, px + pupil_r * 0.35, py - pupil_r * 0.4, r, r)
        ctx.set_source_rgb(*cr.WHITE)
        ctx.fill()


def _tuft(ctx, x, y, k, width):
    """The curl of fluff between the eyes, in the creature's own units times k."""
    ctx.move_to(x - 4 * k, y + 8 * k)
    ctx.curve_to(x - 10 * k, y - 26 * k, x + 24 * k, y - 38 * k, x + 22 * k, y - 16 * k)
    ctx.curve_to(x + 20 * k, y - 6 * k, x + 6 * k, y - 8 * k, x + 8 * k, y - 18 * k)
    cr.stroke(ctx, width=width)


def _mouth(ctx, x, y, w, width):
    """The small "ω" of the game's pictures."""
    ctx.move_to(x - w, y - w * 0.3)
    ctx.curve_to(x - w, y + w * 0.6, x, y + w * 0.6, x, y)
    ctx.curve_to(x, y + w * 0.6, x + w, y + w * 0.6, x + w, y - w * 0.3)
    cr.stroke(ctx, width=width)
