#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
"""Draws the program's icon: an open book on the window colours, one line of
its right page a blue blank, and a green tick for a right answer.

Writes the same drawing twice into desktop/: as SVG (the scalable icon) and,
through Pillow, as a 256 x 256 PNG. Deterministic.

Run from anywhere: /usr/bin/python3 scripts/make-icon.py
"""

from pathlib import Path

from PIL import Image, ImageDraw

NAME = "org.example.vezezude"
SIZE = 256
OVERSAMPLE = 8  # the PNG is drawn larger and scaled down, for smooth edges
CURVE_STEPS = 48

NAVY = "#1c246e"
COVER = "#ccbab2"
PAGE = "#fbf8f2"
TEXT = "#9c8983"
BLANK = "#2f6fd6"
TICK = "#4c9a56"
WHITE = "#ffffff"

# A closed outline: a start point, then ("L", x, y) or ("Q", cx, cy, x, y).
COVER_OUTLINE = [(28, 78), ("Q", 80, 60, 128, 84), ("Q", 176, 60, 228, 78), ("L", 228, 200),
                 ("Q", 176, 184, 128, 208), ("Q", 80, 184, 28, 200)]
LEFT_PAGE = [(36, 70), ("Q", 80, 52, 125, 76), ("L", 125, 194), ("Q", 80, 174, 36, 190)]
RIGHT_PAGE = [(220, 70), ("Q", 176, 52, 131, 76), ("L", 131, 194), ("Q", 176, 174, 220, 190)]

# Lines of text on the pages: (x1, y1, x2, y2, width, colour).
TEXT_LINES = [(50, y, 112, y, 6, TEXT) for y in (96, 114, 132, 150, 168)] + \
             [(144, y, 206, y, 6, TEXT) for y in (96, 114, 150, 168)] + \
             [(144, 132, 158, 132, 6, TEXT), (168, 134, 206, 134, 9, BLANK)]

TICK_CIRCLE = (194, 194, 34)  # centre x, centre y, radius
TICK_MARK = [(178, 195), (190, 207), (212, 182)]
TICK_WIDTH = 10

BACKGROUND = (8, 8, 248, 248, 48)  # left, top, right, bottom, corner radius

SHAPES = [
    ("rounded", BACKGROUND, NAVY),
    ("outline", COVER_OUTLINE, COVER),
    ("outline", LEFT_PAGE, PAGE),
    ("outline", RIGHT_PAGE, PAGE),
    *[("line", line) for line in TEXT_LINES],
    ("circle", TICK_CIRCLE, TICK),
    ("polyline", TICK_MARK, TICK_WIDTH, WHITE),
]


def outline_points(outline):
    """The outline as a polygon, its curves cut into short straight pieces."""
    points = [outline[0]]
    for step in outline[1:]:
        if step[0] == "L":
            points.append(step[1:])
            continue
        (x0, y0), (cx, cy, x, y) = points[-1], step[1:]
        for i in range(1, CURVE_STEPS + 1):
            t = i / CURVE_STEPS
            points.append(((1 - t) ** 2 * x0 + 2 * (1 - t) * t * cx + t * t * x,
                           (1 - t) ** 2 * y0 + 2 * (1 - t) * t * cy + t * t * y))
    return points


def svg_path(outline):
    parts = ["M%g %g" % outline[0]]
    for step in outline[1:]:
        parts.append(step[0] + " ".join("%g" % v for v in step[1:]))
    return " ".join(parts) + " Z"


def svg_shape(shape):
    kind = shape[0]
    if kind == "rounded":
        (left, top, right, bottom, radius), colour = shape[1], shape[2]
        return (f'<rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" '
                f'rx="{radius}" fill="{colour}"/>')
    if kind == "outline":
        return f'<path d="{svg_path(shape[1])}" fill="{shape[2]}"/>'
    if kind == "line":
        x1, y1, x2, y2, width, colour = shape[1]
        return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" '
                f'stroke-width="{width}" stroke-linecap="round"/>')
    if kind == "circle":
        (x, y, radius), colour = shape[1], shape[2]
        return f'<circle cx="{x}" cy="{y}" r="{radius}" fill="{colour}"/>'
    points, width, colour = shape[1:]
    return (f'<polyline points="{" ".join("%g,%g" % p for p in points)}" fill="none" '
            f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')


def write_svg(path):
    body = "\n  ".join(svg_shape(shape) for shape in SHAPES)
    path.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
        "<!-- Copyright (C) 2026 The VEZEZude developers -->\n"
        "<!-- Made by scripts/make-icon.py; edit the script, not this file. -->\n"
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}">\n  {body}\n</svg>\n')


def scaled(points):
    return [(x * OVERSAMPLE, y * OVERSAMPLE) for x, y in points]


def round_line(draw, points, width, colour):
    """A line with round caps and joints, as the SVG strokes draw it."""
    radius = width * OVERSAMPLE / 2
    draw.line(scaled(points), fill=colour, width=round(width * OVERSAMPLE), joint="curve")
    for x, y in scaled(points):
        draw.ellipse((x - radius, y - radius, x + radius, y + radius), fill=colour)


def draw_shape(draw, shape):
    kind = shape[0]
    if kind == "rounded":
        (left, top, right, bottom, radius), colour = shape[1], shape[2]
        draw.rounded_rectangle([v * OVERSAMPLE for v in (left, top, right, bottom)],
                               radius=radius * OVERSAMPLE, fill=colour)
    elif kind == "outline":
        draw.polygon(scaled(outline_points(shape[1])), fill=shape[2])
    elif kind == "line":
        x1, y1, x2, y2, width, colour = shape[1]
        round_line(draw, [(x1, y1), (x2, y2)], width, colour)
    elif kind == "circle":
        (x, y, radius), colour = shape[1], shape[2]
        draw.ellipse([v * OVERSAMPLE for v in (x - radius, y - radius, x + radius, y + radius)], fill=colour)
    else:
        points, width, colour = shape[1:]
        round_line(draw, points, width, colour)


def write_png(path):
    big = Image.new("RGBA", (SIZE * OVERSAMPLE, SIZE * OVERSAMPLE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    for shape in SHAPES:
        draw_shape(draw, shape)
    big.resize((SIZE, SIZE), Image.LANCZOS).save(path, optimize=True)


def main():
    folder = Path(__file__).resolve().parent.parent / "desktop"
    write_svg(folder / f"{NAME}.svg")
    write_png(folder / f"{NAME}.png")


if __name__ == "__main__":
    main()
