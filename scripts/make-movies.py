#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
"""Draws the button movies and the player window's intro: content/flash/*.swf.

The program plays each movie with an animated-image player that recognises the
format from the file's content, so these files keep their .swf names but hold
looping animated GIF data. Needs /usr/bin/python3 with Pillow (Debian:
python3-pil) and the fonts of fonts-liberation2 and fonts-dejavu-core.

Run: /usr/bin/python3 scripts/make-movies.py [output folder]
"""

import math
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

SCALE = 4                       # drawn larger, then reduced, for smooth edges
BUTTON = 100                    # every movie button is 100 x 100 pixels
BUTTON_FRAMES = 10
BUTTON_FRAME_MS = 100
INTRO_SIZE = (711, 592)
INTRO_FRAMES = 8
INTRO_FRAME_MS = 180

WINDOW = (204, 186, 178)        # the windows' background behind every movie
INK = (60, 44, 40)
WHITE = (255, 255, 255)
NAVY = (28, 36, 110)
ZONE = (236, 224, 214)          # face of the intro's pressable labels
ZONE_EDGE = (120, 86, 76)
HINT = (128, 104, 96)
WATER = (70, 140, 200)
LIGHT_WATER = (150, 196, 232)

LIBERATION = Path("/usr/share/fonts/truetype/liberation2")
DEJAVU = Path("/usr/share/fonts/truetype/dejavu")

# Hot zones of the intro in window pixels, both ends included, and the places
# where the program lays the name edit and the player list over the movie.
NEW_PLAYER_ZONE = (9, 45, 189, 70)
EXISTING_PLAYER_ZONE = (9, 126, 229, 158)
CONTINUE_ZONE = (577, 545, 675, 569)
NAME_EDIT = (16, 68, 16 + 153, 68 + 27)
PLAYER_LIST = (16, 152, 16 + 193, 152 + 135)


def font(path, size):
    return ImageFont.truetype(str(path), round(size * SCALE))


def px(value):
    return round(value * SCALE)


def box(x0, y0, x1, y1):
    return [px(x0), px(y0), px(x1), px(y1)]


def ring_point(cx, cy, r, degrees):
    a = math.radians(degrees)
    return cx + r * math.cos(a), cy + r * math.sin(a)


class Canvas:
    """A frame drawn in window pixels at SCALE times their size."""

    def __init__(self, size, background):
        self.size = size
        self.image = Image.new("RGB", (px(size[0]), px(size[1])), background)
        self.draw = ImageDraw.Draw(self.image)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.draw.ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=fill, outline=outline, width=px(width))

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        self.draw.ellipse(box(cx - rx, cy - ry, cx + rx, cy + ry), fill=fill, outline=outline, width=px(width))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0, radius=0):
        self.draw.rounded_rectangle(box(x0, y0, x1, y1), radius=px(radius), fill=fill, outline=outline,
                                    width=px(width))

    def poly(self, points, fill=None, outline=None, width=0):
        self.draw.polygon([(px(x), px(y)) for x, y in points], fill=fill, outline=outline, width=px(width))

    def line(self, points, fill, width):
        scaled = [(px(x), px(y)) for x, y in points]
        self.draw.line(scaled, fill=fill, width=px(width), joint="curve")
        for x, y in (scaled[0], scaled[-1]):
            r = px(width) / 2
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, cx, cy, r, start, end, fill, width):
        self.draw.arc(box(cx - r, cy - r, cx + r, cy + r), start, end, fill=fill, width=px(width))

    def text(self, x, y, text, face, fill, anchor="la"):
        self.draw.text((px(x), px(y)), text, font=face, fill=fill, anchor=anchor)

    def frame(self):
        return self.image.resize(self.size, Image.LANCZOS)


def save_animation(frames, path, duration):
    """Writes looping GIF data with one shared palette, so nothing flickers and
    unchanged parts of a frame cost nothing."""
    strip = Image.new("RGB", (frames[0].width, frames[0].height * len(frames)))
    for i, frame in enumerate(frames):
        strip.paste(frame, (0, frame.height * i))
    palette = strip.quantize(colors=64, method=Image.Quantize.MEDIANCUT)
    indexed = [f.quantize(palette=palette, dither=Image.Dither.NONE) for f in frames]
    indexed[0].save(path, "GIF", save_all=True, append_images=indexed[1:], duration=duration,
                    loop=0, optimize=False, disposal=1)


# ---- button movies -------------------------------------------------------

def button_face(colour):
    """The rounded tile every command button is drawn on."""
    canvas = Canvas((BUTTON, BUTTON), WINDOW)
    edge = tuple(max(0, c - 70) for c in colour)
    canvas.rect(5, 7, 97, 99, fill=tuple(max(0, c - 40) for c in WINDOW), radius=20)
    canvas.rect(3, 3, 95, 95, fill=colour, outline=edge, width=2.5, radius=20)
    canvas.rect(9, 8, 89, 40, fill=tuple(min(255, c + 28) for c in colour), radius=14)
    return canvas


def wave(phase):
    """0..1 along a smooth back-and-forth over one loop."""
    return (1 - math.cos(2 * math.pi * phase)) / 2


def start_game_frame(t):
    canvas = button_face((104, 178, 96))
    grow = 1 + 0.08 * wave(t)
    points = [(40, 30), (72, 50), (40, 70)]
    canvas.poly([(50 + (x - 50) * grow, 50 + (y - 50) * grow) for x, y in points],
                fill=WHITE, outline=(40, 100, 40), width=2)
    canvas.arc(50, 50, 34, 360 * t, 360 * t + 100, WHITE, 4)
    canvas.arc(50, 50, 34, 360 * t + 180, 360 * t + 280, WHITE, 4)
    return canvas.frame()


def scores_frame(t):
    canvas = button_face((92, 140, 214))
    canvas.line([(20, 78), (80, 78)], INK, 3)
    for i, colour in enumerate(((250, 210, 70), WHITE, (250, 150, 90), WHITE)):
        height = 18 + 36 * wave(t + i * 0.22) * (0.5 + i * 0.15)
        x = 24 + i * 14
        canvas.rect(x, 76 - height, x + 10, 76, fill=colour, outline=INK, width=1.5, radius=2)
    return canvas.frame()


def help_frame(t):
    canvas = button_face((156, 112, 200))
    lift = -5 * math.sin(2 * math.pi * t)
    canvas.ellipse(50, 84, 16 - lift, 4, fill=(112, 76, 150))
    canvas.text(50, 48 + lift, "?", font(DEJAVU / "DejaVuSans-Bold.ttf", 58), WHITE, anchor="mm")
    return canvas.frame()


def about_frame(t):
    canvas = button_face((64, 170, 170))
    canvas.circle(50, 50, 28, fill=WHITE, outline=(30, 110, 110), width=3)
    canvas.text(50, 52, "i", font(LIBERATION / "LiberationSerif-Bold.ttf", 44), (30, 110, 110), anchor="mm")
    x, y = ring_point(50, 50, 38, 360 * t - 90)
    star = [ring_point(x, y, 6 if k % 2 == 0 else 2.5, 45 * k) for k in range(8)]
    canvas.poly(star, fill=(255, 236, 120), outline=INK, width=1)
    return canvas.frame()


def exit_frame(t):
    canvas = button_face((226, 110, 80))
    canvas.rect(18, 20, 48, 82, fill=(120, 74, 50), outline=INK, width=2)
    canvas.poly([(22, 24), (40, 30), (40, 86), (22, 80)], fill=(176, 116, 76), outline=INK, width=2)
    canvas.circle(36, 56, 2.5, fill=(250, 210, 70))
    shift = 14 * t
    arrow = [(48, 44), (66, 44), (66, 34), (84, 51), (66, 68), (66, 58), (48, 58)]
    canvas.poly([(x + shift - 6, y) for x, y in arrow], fill=WHITE, outline=INK, width=2)
    return canvas.frame()


def visit_frame(t):
    canvas = button_face((90, 170, 230))
    canvas.circle(50, 50, 32, fill=(70, 150, 220), outline=(20, 70, 130), width=2.5)
    for land_x, land_y, r in ((30, 40, 9), (62, 58, 11), (46, 66, 6)):
        x = (land_x + 64 * t - 18) % 64 + 18
        if 22 < x < 78:
            canvas.ellipse(x, land_y, r * (1 - abs(x - 50) / 40), r * 0.8, fill=(110, 190, 90))
    for k in range(3):
        phase = (t + k / 3) % 1
        rx = 32 * abs(math.cos(math.pi * phase))
        canvas.ellipse(50, 50, max(rx, 0.5), 32, outline=(20, 70, 130), width=1.5)
    canvas.line([(18, 50), (82, 50)], (20, 70, 130), 1.5)
    canvas.arc(50, 50, 32, 0, 360, (20, 70, 130), 2.5)
    return canvas.frame()


def close_frame(t):
    canvas = button_face((200, 70, 70))
    turn = math.radians(8 * math.sin(2 * math.pi * t))
    for angle in (45, 135):
        a = math.radians(angle) + turn
        dx, dy = 24 * math.cos(a), 24 * math.sin(a)
        canvas.line([(50 - dx, 50 - dy), (50 + dx, 50 + dy)], (120, 30, 30), 14)
        canvas.line([(50 - dx, 50 - dy), (50 + dx, 50 + dy)], WHITE, 9)
    return canvas.frame()


def export_scores_frame(t):
    canvas = button_face((240, 160, 70))
    canvas.rect(20, 14, 62, 68, fill=WHITE, outline=INK, width=2, radius=3)
    for y in (26, 36, 46, 56):
        canvas.line([(26, y), (56, y)], (150, 150, 160), 2)
    canvas.line([(38, 20), (38, 62)], (150, 150, 160), 1.5)
    canvas.rect(52, 72, 88, 88, fill=(120, 84, 60), outline=INK, width=2, radius=3)
    drop = 18 * t
    arrow = [(64, 40), (76, 40), (76, 54), (84, 54), (70, 68), (56, 54), (64, 54)]
    canvas.poly([(x, y + drop - 8) for x, y in arrow], fill=(60, 150, 80), outline=INK, width=2)
    return canvas.frame()


def totals_frame(t):
    canvas = button_face((90, 170, 120))
    canvas.text(50, 46, "\u03a3", font(DEJAVU / "DejaVuSans-Bold.ttf", 54), WHITE, anchor="mm")
    width = 40 * wave(t) + 8
    canvas.rect(50 - width / 2, 78, 50 + width / 2, 84, fill=(250, 220, 90), outline=INK, width=1.5, radius=3)
    return canvas.frame()


def progress_frame(t):
    """A line of rising results drawn point by point, its newest point glowing."""
    canvas = button_face((214, 110, 150))
    canvas.rect(16, 16, 84, 80, fill=WHITE, outline=INK, width=2, radius=4)
    for y in (32, 48, 64):
        canvas.line([(22, y), (78, y)], (220, 200, 210), 1.2)
    points = [(24, 70), (36, 60), (48, 64), (60, 44), (72, 30)]
    shown = min(len(points), 2 + int(t * 5))
    canvas.line(points[:shown], NAVY, 3)
    for x, y in points[:shown]:
        canvas.circle(x, y, 3.2, fill=(250, 210, 70), outline=NAVY, width=1.2)
    x, y = points[shown - 1]
    canvas.circle(x, y, 6 + 2 * math.sin(2 * math.pi * t), outline=(250, 210, 70), width=1.5)
    return canvas.frame()


def logo_frame(t):
    canvas = Canvas((BUTTON, BUTTON), WINDOW)
    for k in range(3):
        grow = (t + k / 3) % 1
        shade = tuple(round(w + (c - w) * (1 - grow)) for c, w in zip(LIGHT_WATER, WINDOW))
        canvas.ellipse(50, 62, 12 + 30 * grow, 4 + 9 * grow, outline=shade, width=2.5)
    fall = 4 * math.sin(2 * math.pi * t)
    drop = [(50, 8 + fall)] + [ring_point(50, 40 + fall, 15, a) for a in range(-30, 211, 10)]
    canvas.poly(drop, fill=WATER, outline=(30, 80, 140), width=2)
    canvas.ellipse(44, 40 + fall, 4, 7, fill=(190, 225, 250))
    canvas.text(50, 90, "VESK", font(LIBERATION / "LiberationSerif-Bold.ttf", 20), NAVY, anchor="ms")
    return canvas.frame()


BUTTONS = {
    "startgame.swf": start_game_frame,
    "scores.swf": scores_frame,
    "help.swf": help_frame,
    "about.swf": about_frame,
    "exit.swf": exit_frame,
    "visit.swf": visit_frame,
    "close.swf": close_frame,
    "logo_vesk.swf": logo_frame,
    "exportscores.swf": export_scores_frame,
    "totals.swf": totals_frame,
    "progress.swf": progress_frame,
}


# ---- the player window's intro --------------------------------------------

def zone_label(canvas, zone, text, icon, covered_from=None, size=18):
    """A pressable label filling its hot zone exactly. The edit or list that the
    program shows later may cover the zone's lowest rows from covered_from on,
    so it looks attached to its label; the text stays in the uncovered part."""
    x0, y0, x1, y1 = zone
    middle = (y0 + min(y1, covered_from or y1)) / 2
    canvas.rect(x0, y0, x1, y1, fill=ZONE, outline=ZONE_EDGE, width=1.5, radius=7)
    icon(canvas, x0 + 13, middle)
    canvas.text(x0 + 26, middle + 1, text, font(LIBERATION / "LiberationSerif-Bold.ttf", size), NAVY, anchor="lm")


def person_icon(canvas, x, y, plus=False):
    canvas.circle(x, y - 4, 3.5, fill=NAVY)
    canvas.ellipse(x, y + 5, 6, 4, fill=NAVY)
    if plus:
        canvas.line([(x + 7, y - 6), (x + 7, y)], (40, 140, 60), 1.8)
        canvas.line([(x + 4, y - 3), (x + 10, y - 3)], (40, 140, 60), 1.8)


def new_player_icon(canvas, x, y):
    person_icon(canvas, x - 2, y, plus=True)


def existing_player_icon(canvas, x, y):
    person_icon(canvas, x + 2, y)
    person_icon(canvas, x - 5, y + 1)


def continue_icon(canvas, x, y):
    canvas.poly([(x - 6, y - 7), (x + 5, y), (x - 6, y + 7)], fill=(40, 140, 60))


def intro_static():
    """Everything of the intro that does not move."""
    canvas = Canvas(INTRO_SIZE, WINDOW)
    serif = LIBERATION / "LiberationSerif-Regular.ttf"
    italic = LIBERATION / "LiberationSerif-Italic.ttf"
    bold = LIBERATION / "LiberationSerif-Bold.ttf"
    canvas.text(12, 14, "Who is playing today?", font(bold, 19), INK)

    zone_label(canvas, NEW_PLAYER_ZONE, "New player", new_player_icon, NAME_EDIT[1])
    # Where the name edit appears: a hint that the edit covers once shown.
    x0, y0, x1, y1 = NAME_EDIT
    canvas.rect(x0, y0 + 3, x1, y1, outline=HINT, width=1, radius=3)
    canvas.text(x0 + 6, (y0 + y1) / 2 + 1, "your name goes here", font(italic, 13), HINT, anchor="lm")

    zone_label(canvas, EXISTING_PLAYER_ZONE, "Existing player", existing_player_icon, PLAYER_LIST[1])
    x0, y0, x1, y1 = PLAYER_LIST
    canvas.rect(x0, y0 + 7, x1, y1, outline=HINT, width=1, radius=3)
    canvas.text(x0 + 8, y0 + 20, "click above to see the", font(italic, 13), HINT)
    canvas.text(x0 + 8, y0 + 37, "players, then pick your name", font(italic, 13), HINT)

    steps = ["1. Click New player and type your name,",
             "    or click Existing player and click your name.",
             "2. Press Enter or click Continue.",
             "",
             "A right click on a name in the list",
             "deletes that player."]
    for i, step in enumerate(steps):
        canvas.text(16, 318 + i * 24, step, font(serif, 16), INK)

    canvas.text(470, 64, "VESK Voda", font(bold, 56), NAVY, anchor="ms")
    canvas.text(470, 100, "reading practice", font(italic, 24), INK, anchor="ms")
    canvas.text(470, 150, "Welcome! Choose your name, pick a game", font(serif, 18), INK, anchor="ms")
    canvas.text(470, 174, "and see how well you read today.", font(serif, 18), INK, anchor="ms")
    open_book(canvas, 500, 262)

    zone_label(canvas, CONTINUE_ZONE, "Continue", continue_icon, size=16)
    return canvas


def open_book(canvas, cx, top):
    canvas.poly([(cx - 120, top + 6), (cx, top + 22), (cx + 120, top + 6), (cx + 120, top + 112),
                 (cx, top + 128), (cx - 120, top + 112)], fill=(70, 110, 170), outline=INK, width=2)
    for side in (-1, 1):
        canvas.poly([(cx, top + 16), (cx + side * 110, top), (cx + side * 110, top + 104), (cx, top + 120)],
                    fill=(252, 248, 236), outline=INK, width=2)
        for i in range(6):
            y = top + 22 + i * 14
            canvas.line([(cx + side * 14, y + 4), (cx + side * 96, y - 6)], (170, 160, 150), 2)
    canvas.line([(cx, top + 16), (cx, top + 120)], INK, 2)


def intro_frame(static, t):
    """Water moving gently beneath the book, with a small boat riding it."""
    canvas = Canvas(INTRO_SIZE, WINDOW)
    canvas.image.paste(static.image)
    left, right, base = 300, 690, 452
    for row, (colour, amplitude) in enumerate(((LIGHT_WATER, 5), (WATER, 6), ((40, 100, 170), 4))):
        y = base + row * 18
        points = [(x, y + amplitude * math.sin(2 * math.pi * (x / 70 - t) + row)) for x in range(left, right + 1, 3)]
        canvas.line(points, colour, 5)
    bob = 4 * math.sin(2 * math.pi * t)
    bx, by = 400, base - 14 + bob
    canvas.poly([(bx - 26, by), (bx + 26, by), (bx + 18, by + 12), (bx - 18, by + 12)],
                fill=(200, 70, 60), outline=INK, width=2)
    canvas.line([(bx, by), (bx, by - 40)], INK, 2.5)
    canvas.poly([(bx + 3, by - 38), (bx + 3, by - 4), (bx + 28, by - 4)], fill=WHITE, outline=INK, width=2)
    return canvas.frame()


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "content" / "flash"
    out.mkdir(parents=True, exist_ok=True)
    for name, frame in BUTTONS.items():
        frames = [frame(i / BUTTON_FRAMES) for i in range(BUTTON_FRAMES)]
        save_animation(frames, out / name, BUTTON_FRAME_MS)
    static = intro_static()
    frames = [intro_frame(static, i / INTRO_FRAMES) for i in range(INTRO_FRAMES)]
    save_animation(frames, out / "intro.swf", INTRO_FRAME_MS)
    print(f"{len(BUTTONS) + 1} movies written to {out}")


if __name__ == "__main__":
    main()
