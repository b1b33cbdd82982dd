#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
"""Draws the pictures of the Pictures game files: content/exams/pictures/images/*.jpg.

Every picture is drawn here from simple shapes, so the files are our own and
the same every run. Needs /usr/bin/python3 with Pillow (Debian: python3-pil).

Run: /usr/bin/python3 scripts/make-pictures.py [output folder]
"""

import math
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw

SIZE = 200          # the game shows pictures in a 200 x 200 box, unscaled
SCALE = 4           # drawn larger, then reduced, for smooth edges
QUALITY = 85

INK = (52, 44, 40)
CREAM = (252, 247, 236)
SKY = (226, 240, 251)
MINT = (232, 246, 233)
BLUSH = (252, 238, 236)
WHITE = (255, 255, 255)
BLACK = (30, 30, 30)
PINK = (246, 160, 176)
RED = (222, 58, 48)
ORANGE = (244, 146, 44)
YELLOW = (252, 210, 60)
GREEN = (92, 176, 76)
DARK_GREEN = (50, 120, 56)
BLUE = (70, 140, 214)
LIGHT_BLUE = (168, 212, 244)
BROWN = (150, 96, 56)
DARK_BROWN = (98, 62, 36)
GREY = (160, 160, 168)
PURPLE = (150, 92, 190)
GOLD = (232, 184, 60)


def px(value):
    return round(value * SCALE)


def rotate(points, angle, cx, cy):
    a = math.radians(angle)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def ellipse_points(cx, cy, rx, ry, angle=0, steps=72):
    points = [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
              for i in range(steps)]
    return rotate(points, angle, cx, cy)


class Pen:
    """Draws in picture units (0..200); every shape gets the ink outline
    unless outline=None."""

    def __init__(self, background):
        self.image = Image.new("RGB", (px(SIZE), px(SIZE)), background)
        self.draw = ImageDraw.Draw(self.image)

    def ellipse(self, cx, cy, rx, ry, fill, outline=INK, width=3, angle=0):
        if angle:
            self.poly(ellipse_points(cx, cy, rx, ry, angle), fill, outline, width)
            return
        box = [px(cx - rx), px(cy - ry), px(cx + rx), px(cy + ry)]
        self.draw.ellipse(box, fill=fill, outline=outline, width=px(width) if outline else 0)

    def circle(self, cx, cy, r, fill, outline=INK, width=3):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, outline=INK, width=3, radius=0):
        box = [px(x0), px(y0), px(x1), px(y1)]
        self.draw.rounded_rectangle(box, radius=px(radius), fill=fill, outline=outline,
                                    width=px(width) if outline else 0)

    def poly(self, points, fill, outline=INK, width=3):
        scaled = [(px(x), px(y)) for x, y in points]
        self.draw.polygon(scaled, fill=fill, outline=outline, width=px(width) if outline else 0)

    def line(self, points, width=3, fill=INK):
        scaled = [(px(x), px(y)) for x, y in points]
        self.draw.line(scaled, fill=fill, width=px(width), joint="curve")
        for x, y in (scaled[0], scaled[-1]):
            r = px(width) / 2
            self.draw.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, cx, cy, rx, ry, start, end, width=3, fill=INK):
        box = [px(cx - rx), px(cy - ry), px(cx + rx), px(cy + ry)]
        self.draw.arc(box, start, end, fill=fill, width=px(width))

    def pie(self, cx, cy, rx, ry, start, end, fill, outline=INK, width=3):
        box = [px(cx - rx), px(cy - ry), px(cx + rx), px(cy + ry)]
        self.draw.pieslice(box, start, end, fill=fill, outline=outline, width=px(width) if outline else 0)

    def chord(self, cx, cy, rx, ry, start, end, fill, outline=INK, width=3):
        box = [px(cx - rx), px(cy - ry), px(cx + rx), px(cy + ry)]
        self.draw.chord(box, start, end, fill=fill, outline=outline, width=px(width) if outline else 0)

    def blob(self, circles, fill, width=3):
        """A shape made of overlapping circles, outlined only around the whole."""
        for cx, cy, r in circles:
            self.circle(cx, cy, r + width, INK, outline=None)
        for cx, cy, r in circles:
            self.circle(cx, cy, r, fill, outline=None)

    def wave(self, y, colour=BLUE, width=3, amplitude=4, length=25, x0=0, x1=SIZE):
        points = [(x, y + amplitude * math.sin(2 * math.pi * x / length)) for x in range(x0, x1 + 1, 2)]
        self.line(points, width, colour)

    def finish(self):
        return self.image.resize((SIZE, SIZE), Image.LANCZOS)


def eye(pen, x, y, r=6, look=(0, 0)):
    pen.circle(x, y, r, WHITE, width=2)
    pen.circle(x + look[0], y + look[1], r * 0.5, BLACK, outline=None)
    pen.circle(x + look[0] + r * 0.2, y + look[1] - r * 0.25, r * 0.17, WHITE, outline=None)


def whiskers(pen, x, y, spread=30):
    for dy in (-5, 2, 9):
        pen.line([(x - 12, y + dy / 2), (x - 12 - spread, y + dy)], 2)
        pen.line([(x + 12, y + dy / 2), (x + 12 + spread, y + dy)], 2)


# ---- animals -------------------------------------------------------------

def cat(pen):
    fur = (240, 150, 70)
    pen.poly([(52, 92), (58, 30), (92, 64)], fur)
    pen.poly([(148, 92), (142, 30), (108, 64)], fur)
    pen.poly([(60, 78), (63, 44), (82, 64)], PINK, outline=None)
    pen.poly([(140, 78), (137, 44), (118, 64)], PINK, outline=None)
    pen.ellipse(100, 112, 62, 54, fur)
    for dx in (-14, 0, 14):
        pen.line([(100 + dx, 60), (100 + dx * 0.8, 76)], 3, (200, 110, 40))
    for x in (76, 124):
        pen.ellipse(x, 104, 11, 13, (150, 200, 80), width=2)
        pen.ellipse(x, 104, 3, 10, BLACK, outline=None)
    pen.poly([(92, 124), (108, 124), (100, 133)], PINK, width=2)
    pen.arc(92, 136, 8, 7, 0, 160, 2)
    pen.arc(108, 136, 8, 7, 20, 180, 2)
    whiskers(pen, 100, 130, 34)


def dog(pen):
    fur = (196, 142, 88)
    ear = (110, 70, 40)
    pen.ellipse(100, 104, 54, 58, fur)
    pen.ellipse(48, 100, 18, 42, ear, angle=18)
    pen.ellipse(152, 100, 18, 42, ear, angle=-18)
    pen.ellipse(100, 136, 32, 26, (245, 228, 205))
    pen.ellipse(118, 82, 14, 14, (160, 108, 62), outline=None)
    eye(pen, 80, 92, 8)
    eye(pen, 120, 92, 8)
    pen.ellipse(100, 124, 11, 8, BLACK)
    pen.line([(100, 132), (100, 142)], 2)
    pen.ellipse(100, 156, 8, 10, (238, 96, 110), width=2)
    pen.arc(90, 140, 10, 8, 10, 170, 2)
    pen.arc(110, 140, 10, 8, 10, 170, 2)


def fish(pen):
    body = (246, 140, 52)
    pen.circle(40, 56, 6, LIGHT_BLUE, width=2)
    pen.circle(52, 36, 4, LIGHT_BLUE, width=2)
    pen.poly([(140, 100), (182, 66), (176, 100), (182, 134)], body)
    pen.poly([(92, 62), (120, 44), (124, 70)], (230, 110, 40))
    pen.ellipse(94, 100, 66, 40, body)
    pen.arc(64, 100, 16, 26, -60, 60, 3)
    for x in (92, 110):
        pen.arc(x, 100, 10, 14, -50, 50, 2, (220, 110, 36))
    eye(pen, 48, 92, 8, (-2, 0))
    pen.arc(38, 110, 8, 5, 10, 120, 2)
    pen.poly([(96, 126), (118, 150), (122, 128)], (230, 110, 40))


def bird(pen):
    blue = (80, 150, 220)
    pen.line([(20, 160), (180, 160)], 7, BROWN)
    pen.line([(140, 160), (160, 176)], 5, BROWN)
    pen.poly([(142, 110), (186, 92), (178, 124)], (50, 110, 180))
    pen.ellipse(104, 118, 48, 38, blue)
    pen.ellipse(92, 128, 26, 20, (240, 220, 170), outline=None)
    pen.circle(68, 78, 28, blue)
    pen.ellipse(116, 112, 30, 18, (50, 110, 180), angle=-20)
    pen.poly([(42, 72), (22, 82), (44, 88)], ORANGE)
    eye(pen, 66, 72, 7, (-2, 0))
    for x in (94, 112):
        pen.line([(x, 154), (x - 2, 162)], 3, ORANGE)


def snail(pen):
    body = (176, 196, 150)
    pen.line([(10, 168), (190, 168)], 3, (150, 190, 120))
    pen.poly([(24, 164), (40, 136), (140, 136), (176, 164)], body)
    pen.line([(46, 138), (36, 96)], 3)
    pen.line([(58, 138), (58, 98)], 3)
    pen.circle(36, 94, 5, BLACK, outline=None)
    pen.circle(58, 96, 5, BLACK, outline=None)
    pen.circle(110, 100, 50, (200, 140, 80))
    points = []
    for i in range(200):
        t = i / 199 * 3.2 * math.pi
        r = 44 * (1 - i / 210)
        points.append((110 + r * math.cos(t + math.pi), 100 + r * math.sin(t + math.pi)))
    pen.line(points[::-1], 4, (140, 88, 44))
    pen.arc(52, 150, 8, 5, 10, 150, 2)


def butterfly(pen):
    wing = (244, 120, 160)
    lower = (250, 180, 70)
    for side in (-1, 1):
        pen.ellipse(100 + side * 44, 76, 42, 34, wing, angle=side * 30)
        pen.ellipse(100 + side * 34, 130, 28, 24, lower, angle=-side * 30)
        pen.circle(100 + side * 50, 72, 12, (255, 236, 120), width=2)
        pen.circle(100 + side * 34, 134, 8, (120, 80, 200), width=2)
    pen.ellipse(100, 106, 10, 48, (80, 56, 50))
    pen.circle(100, 56, 12, (80, 56, 50))
    pen.line([(96, 46), (88, 30), (78, 22)], 3)
    pen.line([(104, 46), (112, 30), (122, 22)], 3)
    pen.circle(78, 22, 4, INK, outline=None)
    pen.circle(122, 22, 4, INK, outline=None)


def frog(pen):
    skin = (110, 190, 80)
    pen.ellipse(100, 150, 70, 30, (90, 170, 64))
    pen.ellipse(100, 112, 74, 50, skin)
    for x in (64, 136):
        pen.circle(x, 70, 24, skin)
        pen.circle(x, 70, 15, WHITE, width=2)
        pen.circle(x, 72, 8, BLACK, outline=None)
        pen.circle(x + 3, 68, 3, WHITE, outline=None)
    pen.arc(100, 110, 46, 26, 20, 160, 3)
    pen.ellipse(54, 118, 10, 6, (250, 150, 150), outline=None)
    pen.ellipse(146, 118, 10, 6, (250, 150, 150), outline=None)
    pen.circle(92, 100, 2, INK, outline=None)
    pen.circle(108, 100, 2, INK, outline=None)
    for x in (56, 144):
        for dx in (-10, 0, 10):
            pen.circle(x + dx, 176, 6, skin, width=2)


def pig(pen):
    skin = (250, 180, 190)
    pen.poly([(50, 70), (44, 26), (84, 52)], skin)
    pen.poly([(150, 70), (156, 26), (116, 52)], skin)
    pen.ellipse(100, 108, 68, 60, skin)
    pen.ellipse(100, 124, 30, 22, (240, 140, 158))
    pen.ellipse(90, 124, 5, 8, (150, 70, 90), outline=None)
    pen.ellipse(110, 124, 5, 8, (150, 70, 90), outline=None)
    eye(pen, 74, 88, 7)
    eye(pen, 126, 88, 7)
    pen.arc(100, 150, 14, 8, 20, 160, 2)


def owl(pen):
    feather = (150, 104, 70)
    pen.line([(20, 172), (180, 172)], 8, BROWN)
    pen.poly([(50, 58), (58, 20), (82, 48)], feather)
    pen.poly([(150, 58), (142, 20), (118, 48)], feather)
    pen.ellipse(100, 104, 58, 68, feather)
    pen.ellipse(100, 128, 34, 38, (236, 214, 170), outline=None)
    for y in (116, 130, 144):
        for x in (88, 100, 112):
            pen.arc(x, y, 5, 4, 20, 160, 2, (170, 130, 90))
    pen.ellipse(48, 112, 14, 36, (120, 80, 52), angle=10)
    pen.ellipse(152, 112, 14, 36, (120, 80, 52), angle=-10)
    for x in (76, 124):
        pen.circle(x, 74, 22, (250, 220, 90))
        pen.circle(x, 74, 13, BLACK, outline=None)
        pen.circle(x + 4, 69, 4, WHITE, outline=None)
    pen.poly([(92, 92), (108, 92), (100, 108)], ORANGE, width=2)
    for x in (84, 116):
        pen.line([(x - 6, 172), (x, 164), (x + 6, 172)], 3, ORANGE)


def mouse(pen):
    fur = (170, 170, 180)
    for x in (48, 152):
        pen.circle(x, 62, 34, fur)
        pen.circle(x, 62, 22, PINK, outline=None)
    pen.ellipse(100, 116, 54, 50, fur)
    eye(pen, 80, 106, 8)
    eye(pen, 120, 106, 8)
    pen.circle(100, 136, 8, (240, 110, 140))
    whiskers(pen, 100, 138, 38)
    pen.arc(100, 148, 8, 6, 20, 160, 2)


def rabbit(pen):
    fur = (236, 232, 228)
    for side in (-1, 1):
        pen.ellipse(100 + side * 24, 50, 15, 44, fur, angle=side * 10)
        pen.ellipse(100 + side * 24, 52, 7, 32, PINK, outline=None, angle=side * 10)
    pen.ellipse(100, 126, 52, 48, fur)
    eye(pen, 80, 116, 8)
    eye(pen, 120, 116, 8)
    pen.poly([(93, 134), (107, 134), (100, 142)], PINK, width=2)
    pen.rect(93, 150, 107, 162, WHITE, width=2, radius=2)
    pen.line([(100, 150), (100, 162)], 1.5)
    pen.arc(92, 146, 8, 6, 10, 170, 2)
    pen.arc(108, 146, 8, 6, 10, 170, 2)
    whiskers(pen, 100, 140, 30)


def striped_body(pen, cx, cy, rx, ry, base, stripe, stripes):
    """An ellipse with upright stripes (x ranges), kept inside its outline."""
    pen.ellipse(cx, cy, rx, ry, base)
    inset = 1.5
    inside = Image.new("L", pen.image.size, 0)
    ImageDraw.Draw(inside).ellipse([px(cx - rx + inset), px(cy - ry + inset),
                                    px(cx + rx - inset), px(cy + ry - inset)], fill=255)
    bands = Image.new("L", pen.image.size, 0)
    for x0, x1 in stripes:
        ImageDraw.Draw(bands).rectangle([px(x0), 0, px(x1), px(SIZE)], fill=255)
    pen.image.paste(stripe, (0, 0, *pen.image.size), ImageChops.multiply(inside, bands))


def bee(pen):
    pen.ellipse(88, 62, 24, 34, (220, 238, 250), angle=-20)
    pen.ellipse(118, 62, 24, 34, (220, 238, 250), angle=20)
    pen.poly([(162, 110), (186, 106), (162, 122)], INK, width=2)
    striped_body(pen, 106, 114, 60, 42, YELLOW, BLACK, [(84, 100), (118, 134), (150, 170)])
    pen.circle(46, 112, 26, BLACK)
    pen.circle(40, 106, 7, WHITE, outline=None)
    pen.circle(38, 106, 3.5, BLACK, outline=None)
    pen.line([(44, 88), (36, 62), (28, 54)], 3)
    pen.line([(54, 88), (58, 60), (66, 52)], 3)


def spider(pen):
    pen.line([(100, 0), (100, 70)], 2, GREY)
    for side in (-1, 1):
        for i, dy in enumerate((-16, -4, 8, 20)):
            knee = (100 + side * (48 + i * 4), 84 + dy - 22 + i * 6)
            foot = (100 + side * (72 + i * 6), 110 + dy + 16 + i * 8)
            pen.line([(100 + side * 20, 112 + dy / 2), knee, foot], 4)
    pen.ellipse(100, 128, 36, 40, (60, 50, 60))
    pen.circle(100, 84, 22, (70, 60, 70))
    for x in (92, 108):
        pen.circle(x, 80, 6, WHITE, width=1.5)
        pen.circle(x, 82, 3, BLACK, outline=None)
    pen.arc(100, 92, 6, 4, 20, 160, 2, WHITE)
    pen.circle(100, 128, 8, (200, 60, 60), outline=None)


def snake(pen):
    green = (100, 180, 70)
    # the body winds from the tail tip up to the head at its right end
    points = [(18 + t, 150 - 24 * math.sin(t / 52 * math.pi) - t * 0.42) for t in range(0, 131, 2)]
    pen.line(points, 26, INK)
    pen.line(points, 20, green)
    for x, y in points[6::9]:
        pen.circle(x, y, 4, DARK_GREEN, outline=None)
    hx, hy = points[-1]
    pen.line([(hx + 20, hy), (hx + 36, hy - 2)], 2, RED)
    pen.line([(hx + 36, hy - 2), (hx + 44, hy - 8)], 2, RED)
    pen.line([(hx + 36, hy - 2), (hx + 44, hy + 4)], 2, RED)
    pen.ellipse(hx + 6, hy, 26, 18, green)
    eye(pen, hx + 10, hy - 8, 6, (2, 0))
    pen.circle(hx + 26, hy, 1.5, INK, outline=None)


def turtle(pen):
    skin = (130, 180, 90)
    pen.line([(10, 166), (190, 166)], 3, (170, 150, 110))
    pen.ellipse(160, 118, 22, 18, skin)
    eye(pen, 166, 112, 5, (1, 0))
    pen.arc(170, 124, 8, 4, 20, 120, 2)
    for x in (60, 130):
        pen.rect(x - 10, 130, x + 10, 162, skin, radius=8)
    pen.poly([(34, 134), (18, 140), (34, 142)], skin)
    pen.chord(94, 136, 66, 66, 180, 360, (90, 140, 70))
    pen.rect(26, 130, 162, 144, (200, 180, 110), radius=6)
    for cx, cy in ((94, 100), (62, 114), (126, 114), (94, 78)):
        hexagon = [(cx + 14 * math.cos(math.radians(60 * k)), cy + 12 * math.sin(math.radians(60 * k)))
                   for k in range(6)]
        pen.poly(hexagon, (120, 170, 90), width=2)


def whale(pen):
    body = (80, 130, 200)
    pen.line([(90, 40), (86, 20)], 3, LIGHT_BLUE)
    pen.line([(90, 40), (100, 18)], 3, LIGHT_BLUE)
    pen.line([(90, 40), (110, 26)], 3, LIGHT_BLUE)
    pen.poly([(150, 110), (184, 70), (176, 104), (194, 92), (172, 124)], body)
    pen.chord(88, 110, 76, 60, 160, 380, body)
    pen.chord(88, 120, 70, 30, 10, 170, (220, 232, 246), outline=None)
    pen.line([(30, 128), (150, 128)], 3)
    eye(pen, 50, 100, 7)
    pen.arc(44, 120, 18, 8, 0, 90, 2)
    pen.wave(172, BLUE, 3, 4, 30, 10, 190)


def octopus(pen):
    skin = (190, 110, 200)
    for i in range(8):
        x0 = 54 + i * 13
        points = [(x0 + (x0 - 100) * t / 60 + 8 * math.sin(t / 9 + i), 120 + t) for t in range(0, 60, 2)]
        pen.line(points, 13, INK)
        pen.line(points, 8, skin)
    pen.ellipse(100, 86, 52, 54, skin)
    eye(pen, 82, 92, 10)
    eye(pen, 118, 92, 10)
    pen.arc(100, 112, 10, 6, 20, 160, 3)
    pen.circle(80, 56, 6, (220, 160, 226), outline=None)
    pen.circle(116, 52, 4, (220, 160, 226), outline=None)


def crab(pen):
    shell = (230, 80, 60)
    for side in (-1, 1):
        for i in range(3):
            y = 128 + i * 10
            pen.line([(100 + side * 40, y), (100 + side * 64, y + 8), (100 + side * 70, y + 26)], 5)
        pen.line([(100 + side * 40, 112), (100 + side * 60, 92), (100 + side * 62, 76)], 6)
        cx = 100 + side * 64
        pen.circle(cx, 60, 22, shell)
        pen.pie(cx, 60, 24, 24, 250, 290, CREAM, outline=None)  # the open pincer
    pen.ellipse(100, 126, 54, 36, shell)
    for x in (86, 114):
        pen.line([(x, 102), (x, 80)], 4)
        eye(pen, x, 76, 8)
    pen.arc(100, 130, 14, 8, 20, 160, 3)


def ladybird(pen):
    pen.line([(92, 40), (80, 20)], 3)
    pen.line([(108, 40), (120, 20)], 3)
    for side in (-1, 1):
        for y in (92, 118, 144):
            pen.line([(100 + side * 50, y), (100 + side * 70, y + 8)], 4)
    pen.chord(100, 58, 30, 26, 180, 360, BLACK)
    pen.circle(88, 46, 5, WHITE, outline=None)
    pen.circle(112, 46, 5, WHITE, outline=None)
    pen.circle(100, 116, 60, RED)
    pen.line([(100, 58), (100, 176)], 3)
    for x, y, r in ((76, 92, 10), (124, 92, 10), (70, 126, 9), (130, 126, 9), (84, 156, 8), (116, 156, 8)):
        pen.circle(x, y, r, BLACK, outline=None)
    pen.chord(100, 70, 30, 14, 0, 180, BLACK, outline=None)


def duck(pen):
    yellow = (252, 214, 72)
    pen.ellipse(100, 160, 88, 12, LIGHT_BLUE, outline=None)
    pen.ellipse(108, 128, 58, 36, yellow)
    pen.poly([(160, 116), (184, 100), (166, 132)], yellow)
    pen.circle(72, 76, 32, yellow)
    pen.ellipse(38, 84, 20, 9, ORANGE)
    pen.line([(22, 84), (56, 84)], 2)
    eye(pen, 74, 68, 7, (-2, 0))
    pen.ellipse(116, 124, 30, 16, (240, 190, 50), angle=-15)
    pen.wave(162, BLUE, 3, 3, 24, 20, 180)


# ---- things at home ------------------------------------------------------

def cup(pen):
    pen.ellipse(100, 160, 70, 14, (230, 230, 236))
    pen.arc(142, 112, 24, 22, -90, 90, 8)
    pen.arc(142, 112, 24, 22, -90, 90, 4, (120, 170, 220))
    pen.poly([(46, 80), (154, 80), (140, 150), (60, 150)], (120, 170, 220))
    pen.ellipse(100, 80, 54, 10, (140, 100, 70))
    pen.circle(100, 116, 14, WHITE, width=2)
    for x in (80, 100, 120):
        pen.line([(x, 66), (x - 6, 50), (x + 4, 36), (x - 2, 22)], 3, GREY)


def key(pen):
    gold = GOLD
    pts = [(60, 100), (176, 100), (176, 114), (60, 114)]
    pen.poly(rotate(pts, -30, 100, 100), gold)
    for x0 in (134, 154):
        tooth = [(x0, 114), (x0 + 12, 114), (x0 + 12, 134), (x0, 134)]
        pen.poly(rotate(tooth, -30, 100, 100), gold)
    cx, cy = rotate([(46, 107)], -30, 100, 100)[0]
    pen.circle(cx, cy, 34, gold)
    pen.circle(cx, cy, 14, CREAM)


def clock(pen):
    pen.circle(100, 100, 80, RED)
    pen.circle(100, 100, 66, WHITE)
    for hour in range(12):
        a = math.radians(hour * 30)
        inner = 52 if hour % 3 else 46
        pen.line([(100 + inner * math.sin(a), 100 - inner * math.cos(a)),
                  (100 + 60 * math.sin(a), 100 - 60 * math.cos(a))], 4 if hour % 3 == 0 else 2)
    pen.line([(100, 100), (100 - 28 * math.sin(math.radians(60)), 100 - 28 * math.cos(math.radians(60)))], 6)
    pen.line([(100, 100), (100 + 44 * math.sin(math.radians(60)), 100 - 44 * math.cos(math.radians(60)))], 4)
    pen.circle(100, 100, 6, INK, outline=None)


def book(pen):
    cover = (60, 110, 180)
    pen.poly([(14, 60), (100, 74), (186, 60), (186, 160), (100, 174), (14, 160)], cover)
    pen.poly([(22, 50), (100, 64), (100, 164), (22, 150)], WHITE)
    pen.poly([(178, 50), (100, 64), (100, 164), (178, 150)], WHITE)
    for i in range(6):
        y = 78 + i * 12
        pen.line([(34, y - 8 + i * 0.2), (90, y + 2)], 2, GREY)
        pen.line([(110, y + 2), (166, y - 8 + i * 0.2)], 2, GREY)
    pen.line([(100, 64), (100, 164)], 3)


def lamp(pen):
    pen.ellipse(100, 172, 44, 10, (120, 90, 70))
    pen.rect(94, 96, 106, 168, (200, 170, 120))
    for a in (-60, -30, 0, 30, 60):
        r = math.radians(a + 90)
        pen.line([(100 + 70 * math.cos(r), 122 + 70 * math.sin(r) - 10),
                  (100 + 84 * math.cos(r), 122 + 84 * math.sin(r) - 10)], 3, YELLOW)
    pen.poly([(70, 30), (130, 30), (156, 100), (44, 100)], (250, 200, 110))
    pen.ellipse(100, 100, 56, 6, (255, 236, 150), width=2)


def umbrella(pen):
    # the canopy's top edge from left to right, then scallops back to the left
    points = [(100 + 80 * math.cos(math.radians(a)), 104 - 76 * math.sin(math.radians(a)))
              for a in range(180, -1, -5)]
    for cx in (160, 120, 80, 40):
        points += [(cx + 20 * math.cos(math.radians(a)), 104 - 10 * math.sin(math.radians(a)))
                   for a in range(0, 181, 15)]
    pen.poly(points, (220, 60, 90))
    for x in (60, 100, 140):
        pen.line([(100, 28), (x, 98)], 2, (170, 30, 60))
    pen.line([(100, 28), (100, 18)], 4)
    pen.line([(100, 98), (100, 162)], 5)
    pen.arc(86, 162, 14, 14, 0, 180, 5)


def scissors(pen):
    steel = (200, 204, 212)
    for angle in (-28, 28):
        blade = [(98, 96), (184, 94), (104, 108)]
        pen.poly(rotate(blade, angle, 100, 100), steel)
    for angle, colour in ((-28, RED), (28, BLUE)):
        cx, cy = rotate([(44, 100)], angle, 100, 100)[0]
        pen.line([(100, 100), (cx, cy)], 10, INK)
        pen.line([(100, 100), (cx, cy)], 5, colour)
        pen.ellipse(cx, cy, 22, 16, colour, angle=-angle)
        pen.ellipse(cx, cy, 11, 7, CREAM, angle=-angle)
    pen.circle(100, 100, 6, GREY)


def teapot(pen):
    body = (120, 180, 150)
    pen.poly([(40, 112), (14, 70), (24, 66), (58, 100)], body)
    pen.arc(152, 112, 28, 32, -80, 80, 10)
    pen.arc(152, 112, 28, 32, -80, 80, 5, body)
    pen.ellipse(100, 118, 60, 50, body)
    pen.chord(100, 72, 30, 18, 180, 360, (100, 160, 130))
    pen.circle(100, 50, 8, (100, 160, 130))
    pen.line([(48, 112), (152, 112)], 2, WHITE)
    pen.circle(100, 136, 10, WHITE, width=2)
    pen.ellipse(100, 170, 56, 6, (100, 160, 130))


def candle(pen):
    pen.ellipse(100, 172, 56, 12, GOLD)
    pen.rect(76, 76, 124, 168, (250, 246, 230))
    pen.poly([(112, 76), (120, 76), (120, 108), (116, 112), (112, 108)], (240, 232, 210), width=2)
    pen.line([(100, 76), (100, 62)], 3)
    pen.poly([(100, 14), (114, 44), (110, 60), (100, 64), (90, 60), (86, 44)], ORANGE)
    pen.poly([(100, 32), (106, 48), (100, 58), (94, 48)], YELLOW, outline=None)
    for a in range(0, 360, 45):
        r = math.radians(a)
        pen.line([(100 + 34 * math.cos(r), 42 + 34 * math.sin(r)),
                  (100 + 42 * math.cos(r), 42 + 42 * math.sin(r))], 2, (250, 200, 80))


def pencil(pen):
    body = [(40, 88), (150, 88), (150, 112), (40, 112)]
    band = [(28, 88), (40, 88), (40, 112), (28, 112)]
    rubber = [(12, 88), (28, 88), (28, 112), (12, 112)]
    wood = [(150, 88), (186, 100), (150, 112)]
    lead = [(174, 96), (186, 100), (174, 104)]

    def turn(points):
        return rotate(points, -35, 100, 100)

    pen.poly(turn(rubber), PINK)
    pen.poly(turn(band), GREY)
    pen.poly(turn(body), YELLOW)
    pen.line(turn([(40, 100), (150, 100)]), 2, (220, 170, 40))
    pen.poly(turn(wood), (240, 200, 150))
    pen.poly(turn(lead), INK, outline=None)


# ---- outdoors ------------------------------------------------------------

def sun(pen):
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        c = math.radians(i * 30 - 12)
        pen.poly([(100 + 88 * math.cos(a), 100 + 88 * math.sin(a)),
                  (100 + 56 * math.cos(b), 100 + 56 * math.sin(b)),
                  (100 + 56 * math.cos(c), 100 + 56 * math.sin(c))], ORANGE, width=2)
    pen.circle(100, 100, 54, YELLOW)
    pen.circle(80, 80, 10, (255, 236, 140), outline=None)


def moon(pen):
    pen.circle(100, 100, 70, (250, 224, 110))
    pen.circle(136, 80, 60, SKY, outline=None)
    pen.arc(136, 80, 60, 60, 110, 250, 3)
    for x, y, r in ((70, 80, 6), (62, 124, 8), (90, 150, 5)):
        pen.circle(x, y, r, (236, 200, 90), outline=None)


def cloud(pen):
    pen.blob([(60, 116, 30), (96, 94, 40), (140, 106, 34), (100, 128, 32), (152, 130, 22),
              (48, 134, 22), (124, 134, 26), (76, 136, 24)], (250, 252, 255))
    pen.arc(96, 94, 30, 30, 200, 260, 3, (200, 220, 240))


def tree(pen):
    pen.poly([(88, 188), (92, 120), (108, 120), (112, 188)], BROWN)
    pen.line([(100, 140), (122, 118)], 6, BROWN)
    pen.blob([(100, 60, 40), (64, 86, 32), (136, 86, 32), (78, 118, 28), (122, 118, 28), (100, 100, 36)],
             (90, 170, 80))
    for x, y in ((80, 70), (118, 92), (94, 118)):
        pen.arc(x, y, 12, 10, 200, 320, 2, (60, 130, 60))


def flower(pen):
    pen.line([(100, 110), (100, 190)], 6, DARK_GREEN)
    pen.ellipse(78, 160, 20, 8, GREEN, angle=-30)
    pen.ellipse(122, 146, 20, 8, GREEN, angle=30)
    for i in range(8):
        a = math.radians(i * 45)
        pen.ellipse(100 + 34 * math.cos(a), 78 + 34 * math.sin(a), 22, 14, (240, 100, 140), angle=i * 45)
    pen.circle(100, 78, 22, YELLOW)
    for x, y in ((94, 72), (106, 76), (98, 86)):
        pen.circle(x, y, 2.5, ORANGE, outline=None)


def house(pen):
    pen.line([(10, 176), (190, 176)], 3, GREEN)
    pen.rect(128, 30, 146, 70, (180, 90, 70))
    pen.rect(40, 92, 160, 176, (250, 230, 190))
    pen.poly([(26, 96), (100, 30), (174, 96)], RED)
    pen.rect(86, 124, 114, 176, (140, 90, 60))
    pen.circle(108, 152, 2.5, GOLD, outline=None)
    for x in (52, 126):
        pen.rect(x, 110, x + 22, 132, LIGHT_BLUE)
        pen.line([(x + 11, 110), (x + 11, 132)], 2)
        pen.line([(x, 121), (x + 22, 121)], 2)


def boat(pen):
    pen.line([(100, 24), (100, 138)], 5, DARK_BROWN)
    pen.poly([(104, 28), (104, 128), (164, 128)], WHITE)
    pen.poly([(96, 44), (96, 128), (50, 128)], (250, 210, 120))
    pen.line([(100, 24), (100, 14)], 3)
    pen.poly([(100, 14), (118, 19), (100, 24)], RED, width=2)
    pen.poly([(30, 138), (170, 138), (150, 166), (50, 166)], RED)
    pen.line([(38, 148), (162, 148)], 2, WHITE)
    pen.wave(172, BLUE, 3, 4, 30, 0, 200)
    pen.wave(186, BLUE, 3, 4, 30, 10, 200)


def kite(pen):
    pen.line([(100, 150), (196, 198)], 1.5, GREY)
    pen.line([(100, 150), (88, 170), (110, 186), (96, 200)], 2, INK)
    for x, y in ((90, 166), (104, 182)):
        pen.poly([(x - 10, y - 6), (x, y), (x - 10, y + 6)], RED, width=2)
        pen.poly([(x + 10, y - 6), (x, y), (x + 10, y + 6)], RED, width=2)
    top, right, bottom, left = (100, 14), (160, 70), (100, 150), (40, 70)
    pen.poly([top, (100, 70), left], (250, 200, 60), width=2)
    pen.poly([top, right, (100, 70)], (80, 150, 220), width=2)
    pen.poly([left, (100, 70), bottom], (80, 150, 220), width=2)
    pen.poly([(100, 70), right, bottom], (250, 200, 60), width=2)
    pen.poly([top, right, bottom, left], None)


def rainbow(pen):
    colours = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]
    for i, colour in enumerate(colours):
        r = 90 - i * 10
        pen.arc(100, 150, r - 5, r - 5, 180, 360, 10, colour)
    pen.blob([(22, 148, 18), (44, 144, 22), (64, 152, 14)], WHITE)
    pen.blob([(136, 152, 14), (156, 144, 22), (178, 148, 18)], WHITE)


def apple(pen):
    pen.blob([(78, 116, 52), (122, 116, 52), (100, 140, 44)], RED)
    pen.arc(100, 78, 14, 10, 200, 340, 3)
    pen.line([(100, 74), (104, 40)], 5, DARK_BROWN)
    pen.ellipse(128, 50, 22, 10, GREEN, angle=-25)
    pen.line([(110, 56), (146, 44)], 2, DARK_GREEN)
    pen.ellipse(70, 104, 10, 18, (246, 130, 120), outline=None, angle=20)


# Picture file name -> (drawing, background). Every picture a Pictures game
# file names is listed here, and nothing else.
PICTURES = {
    "cat.jpg": (cat, CREAM), "dog.jpg": (dog, CREAM), "fish.jpg": (fish, SKY),
    "bird.jpg": (bird, SKY), "snail.jpg": (snail, MINT), "butterfly.jpg": (butterfly, MINT),
    "frog.jpg": (frog, MINT), "pig.jpg": (pig, CREAM), "owl.jpg": (owl, SKY),
    "mouse.jpg": (mouse, CREAM), "rabbit.jpg": (rabbit, MINT), "bee.jpg": (bee, MINT),
    "spider.jpg": (spider, CREAM), "snake.jpg": (snake, CREAM), "turtle.jpg": (turtle, SKY),
    "whale.jpg": (whale, SKY), "octopus.jpg": (octopus, SKY), "crab.jpg": (crab, CREAM),
    "ladybird.jpg": (ladybird, MINT), "duck.jpg": (duck, SKY),
    "cup.jpg": (cup, CREAM), "key.jpg": (key, CREAM), "clock.jpg": (clock, BLUSH),
    "book.jpg": (book, CREAM), "lamp.jpg": (lamp, BLUSH), "umbrella.jpg": (umbrella, SKY),
    "scissors.jpg": (scissors, CREAM), "teapot.jpg": (teapot, BLUSH), "candle.jpg": (candle, BLUSH),
    "pencil.jpg": (pencil, CREAM),
    "sun.jpg": (sun, SKY), "moon.jpg": (moon, SKY), "cloud.jpg": (cloud, SKY),
    "tree.jpg": (tree, MINT), "flower.jpg": (flower, MINT), "house.jpg": (house, SKY),
    "boat.jpg": (boat, SKY), "kite.jpg": (kite, SKY), "rainbow.jpg": (rainbow, SKY),
    "apple.jpg": (apple, CREAM),
}


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "content" / "exams" / "pictures" / "images"
    out.mkdir(parents=True, exist_ok=True)
    for name, (drawing, background) in PICTURES.items():
        pen = Pen(background)
        drawing(pen)
        pen.finish().save(out / name, "JPEG", quality=QUALITY, optimize=True)
    print(f"{len(PICTURES)} pictures written to {out}")


if __name__ == "__main__":
    main()
