#!/usr/bin/env python3
"""Writes the ANSI art of our sample art packs into a directory, and packs one as a ZIP.

    make_pack.py OUTDIR                  the October 1996 pack (examples/pack)
    make_pack.py --second OUTDIR         the March 1997 pack (examples/ZUL0397.ZIP holds it)
    make_pack.py --zip DIR ZIPFILE       DIR's files as a ZIP, the same bytes on every run

Each piece is drawn below on a canvas of cells (tools/artkit.py) and written as an ANSI file:
CP437 bytes, ESC[ colour sequences, rows ended by CR LF. The SAUCE records are appended
afterwards by examples/make_pack.sh with saucetag. Everything is deterministic: the same
script gives the same bytes. The ZIP lists its folders first, then the files in byte order of
their paths, every one dated from its SAUCE record (or the pack's date) and marked as made on
DOS, with nothing of the host in it (no owner, no permissions, no extra fields).
"""
import os
import random
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artkit import Canvas, text_width  # noqa: E402


def centre_x(width):
    return (80 - width) // 2


def signature(c, y, text, attr=0x08):
    c.put(79 - len(text) - 1, y, text, attr)


# ---- ZULLOGO.ANS: the group's logo for the pack, ice ramp ------------------------------------
def zul_logo():
    c = Canvas(80, 16, 0x07)
    c.hline(2, 0, 76, "▄", 0x01)
    c.put(2, 0, "░▒▓", None)
    c.paint(2, 0, "899", {"8": 0x08, "9": 0x09})
    w = text_width("ZUL", 2)
    x = centre_x(w)
    c.logo(x, 2, "ZUL", "ice", gap=2, shadow=0x08)
    for i, g in enumerate("░▒▓█"):
        c.put(x - 10 + i, 4, g, [0x08, 0x01, 0x09, 0x0B][i])
        c.put(x + w + 6 - i, 5, g, [0x08, 0x01, 0x09, 0x0B][i])
    c.centre(9, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 0x01)
    c.centre(10, "z u l   a r t   p a c k   o c t o b e r   1 9 9 6", 0x0B)
    c.centre(12, "ansi ∙ ascii ∙ logos ∙ scenes ∙ bbs ads", 0x08)
    c.hline(2, 14, 76, "▀", 0x01)
    c.put(75, 14, "▓▒░", None)
    c.paint(75, 14, "998", {"8": 0x08, "9": 0x09})
    signature(c, 15, "kRoMe/zUl")
    return c


# ---- NITECITY.ANS: a skyline at night; blanks and the stars placed by cursor movement --------
def night_city():
    rnd = random.Random(1996)
    c = Canvas(80, 22, 0x07)
    # buildings from the ground up
    ground = 19
    x = 1
    while x < 78:
        width = rnd.randrange(5, 11)
        height = rnd.randrange(4, 14)
        colour = rnd.choice([0x08, 0x01, 0x08, 0x05])
        for yy in range(ground - height, ground):
            for xx in range(x, min(x + width, 79)):
                c.put(xx, yy, "█", colour)
        c.put(x, ground - height - 1, "▄" * min(width, 79 - x), colour)
        # lit windows
        for yy in range(ground - height + 1, ground - 1, 2):
            for xx in range(x + 1, min(x + width - 1, 78), 2):
                if rnd.random() < 0.45:
                    c.put(xx, yy, "■", (colour & 0x0F) << 4 | rnd.choice([0x0E, 0x0E, 0x0F, 0x06]))
        x += width + rnd.randrange(0, 3)
    c.hline(0, ground, 80, "▀", 0x08)
    c.put(0, ground + 1, "░" * 79, 0x01)
    c.centre(ground + 2, "n i t e   c i t y", 0x09)
    signature(c, ground + 2, "vapour/zUl")
    return c, rnd


def night_city_ansi():
    c, rnd = night_city()
    body = bytearray(c.to_ansi(cursor_moves=True))
    # The moon and the stars go in afterwards: up from the end with ESC[nA, across with ESC[nC,
    # and back down with ESC[nB, as the editors of the time saved such touch-ups.
    rows = c.height
    moon = [(62, 1, "▄██▄"), (61, 2, "██████"), (62, 3, "▀██▀")]
    for x, y, text in moon:
        up = rows - y
        body += b"\x1b[%dA\r\x1b[%dC\x1b[1;33m" % (up, x)
        body += text.encode("cp437")
        body += b"\x1b[%dB\r" % up
    for _ in range(18):
        x, y = rnd.randrange(1, 78), rnd.randrange(0, 6)
        if c.glyphs[y][x] != " " or 58 <= x <= 69:
            continue
        up = rows - y
        star = rnd.choice(["\x1b[0;37m∙", "\x1b[1;37m+", "\x1b[1;30m·", "\x1b[1;34m∙"])
        body += b"\x1b[%dA\r\x1b[%dC" % (up, x)
        body += star.encode("cp437")
        body += b"\x1b[%dB\r" % up
    body += b"\x1b[0m"
    return bytes(body)


# ---- TOWER.ANS: a tower 130 rows tall, from the sky down to its roots -------------------------
def tower():
    rows = 130
    c = Canvas(80, rows, 0x07)
    rnd = random.Random(7)
    sky = [0x01, 0x01, 0x09, 0x01, 0x08]
    # clouds in the top rows, thinning out
    for y in range(0, 24):
        for x in range(0, 80):
            if rnd.random() < 0.18 - y * 0.006:
                c.put(x, y, rnd.choice("░░▒"), sky[y % len(sky)])
    # the spire
    mid = 39
    for y in range(6, 20):
        half = (y - 6) // 4
        c.put(mid - half, y, "▄" + "█" * (2 * half) + "▄" if half else "▐▌", 0x0F if y < 12 else 0x07)
    c.put(mid - 1, 4, "▄▄▄", 0x0C)
    c.put(mid, 5, "█", 0x04)
    # the shaft: stone courses with windows, the ramp darker towards the bottom
    ramp = [(0x07, 0x78), (0x07, 0x78), (0x08, 0x78), (0x08, 0x18)]
    for y in range(20, rows - 12):
        band = ramp[min(len(ramp) - 1, (y - 20) * len(ramp) // (rows - 32))]
        left, right = mid - 8, mid + 8
        c.put(left - 1, y, "▐", band[0])
        for x in range(left, right + 1):
            c.put(x, y, "▓" if (x + y // 2) % 7 else "▒", band[1])
        c.put(right + 1, y, "▌", band[0])
        if y % 6 == 3:
            c.put(mid - 4, y, "██", 0x0E)
            c.put(mid + 3, y, "██", 0x0E)
        if y % 6 == 0:
            c.hline(left, y, right - left + 1, "▄", band[0])
    # floor numbers beside the shaft
    for floor, y in enumerate(range(rows - 18, 22, -12)):
        c.put(mid + 12, y, "── floor %02d" % (floor + 1), 0x08)
    # texts on the way down
    notes = [(30, "the climb begins where the clouds end"), (60, "half way: keep scrolling"),
             (95, "almost there"), (rows - 14, "the roots")]
    for y, text in notes:
        c.put(3, y, text, 0x09)
    # roots and ground
    for y in range(rows - 12, rows - 2):
        for x in range(0, 80):
            d = abs(x - mid) - (y - (rows - 12)) * 2
            if d < 10 and rnd.random() < 0.6:
                c.put(x, y, rnd.choice("▀▄█▒"), rnd.choice([0x06, 0x06, 0x08]))
            elif rnd.random() < 0.05:
                c.put(x, y, "░", 0x02)
    c.hline(0, rows - 2, 80, "▀", 0x02)
    signature(c, rows - 1, "nullbyte/zUl")
    return c


# ---- NEON.ANS: a bar sign with blinking letters ----------------------------------------------
def neon():
    c = Canvas(80, 20, 0x07)
    left, right = 8, 71
    c.put(left, 1, "╔" + "═" * (right - left - 1) + "╗", 0x05)
    for y in range(2, 16):
        c.put(left, y, "║", 0x05)
        c.put(right, y, "║", 0x05)
    c.put(left, 16, "╚" + "═" * (right - left - 1) + "╝", 0x05)
    w = text_width("OPEN", 2)
    x = centre_x(w)
    c.logo(x, 3, "OPEN", "violet", gap=2)
    # the sign flickers: the lower rows of the letters blink
    for y in range(7, 9):
        for xx in range(x, x + w):
            if c.glyphs[y][xx] != " ":
                c.attrs[y][xx] |= 0x80
    c.centre(11, "  ∙ ∙ ∙   2 4   h o u r s   ∙ ∙ ∙  ", 0x8E)
    c.centre(13, "the zul bar ∙ 300-14400 baud ∙ sysop on line", 0x0D)
    for y in (2, 15):
        for xx in range(left + 2, right - 1, 4):
            c.put(xx, y, "•", 0x8C if (xx // 4 + y) % 2 else 0x0C)
    c.put(right - 10, 18, "lumen/mrg", 0x08)
    return c


# ---- OLDSKOOL.ANS: a small ascii piece, as old as the board -----------------------------------
def old_school():
    c = Canvas(80, 12, 0x07)
    art = [
        r"        _____      ____ ___   ____   ____  _____  __  __   ____    ____   __    ",
        r"       / ___/___  / / // _ \ / __/  / ___// ___/ / / / /  / __ \  / __ \ / /    ",
        r"      / (_ // _ \/ / // // / > _/  / /__ / /__  / /_/ /  / /_/ / / /_/ // /__   ",
        r"      \___/ \___/_/_//____/ /___/  \___/ \___/  \____/   \____/  \____//____/   ",
    ]
    colours = [0x0A, 0x02, 0x02, 0x08]
    for i, (line, attr) in enumerate(zip(art, colours)):
        c.put(0, 2 + i, line.rstrip(), attr)
    c.centre(8, ".:: golden oldies from the early boards ::.", 0x07)
    c.centre(9, "no sauce, no problem", 0x08)
    c.put(64, 11, "-anon", 0x08)
    return c


# ---- FIRE.ANS: a burning logo over flames -----------------------------------------------------
def fire():
    rnd = random.Random(451)
    c = Canvas(80, 20, 0x07)
    heat = [[0.0] * 80 for _ in range(20)]
    for y in range(19, 7, -1):
        for x in range(80):
            base = (y - 7) / 12.0
            heat[y][x] = max(0.0, base - rnd.random() * 0.55 + 0.15 * ((x * 7 + y) % 3 == 0))
    shades = [(" ", 0x07), ("░", 0x04), ("▒", 0x04), ("▓", 0x4C), ("█", 0x0C), ("▓", 0x6E),
              ("█", 0x0E), ("█", 0x0F)]
    for y in range(8, 20):
        for x in range(80):
            level = min(len(shades) - 1, int(heat[y][x] * len(shades)))
            glyph, attr = shades[level]
            c.put(x, y, glyph, attr)
    w = text_width("FIRE", 2)
    x = centre_x(w)
    c.logo(x, 1, "FIRE", "fire", gap=2, shadow=0x04)
    c.centre(8, " ▄ ░▒▓ burn the board down ▓▒░ ▄ ", 0x0E)
    signature(c, 19, " pyre/zUl ", 0x4E)
    return c


# ---- PUMPKIN.ANS: a halloween night ----------------------------------------------------------
def pumpkin():
    c = Canvas(80, 24, 0x07)
    rnd = random.Random(31)
    for _ in range(40):
        x, y = rnd.randrange(0, 79), rnd.randrange(0, 9)
        c.put(x, y, rnd.choice("∙·+"), rnd.choice([0x08, 0x07, 0x01]))
    # the moon, half blocks for a round edge
    moon = ["  ▄▄██▄▄  ", " ████████ ", "██████████", " ████████ ", "  ▀▀██▀▀  "]
    for i, row in enumerate(moon):
        c.put(58, 1 + i, row, 0x0E if i < 2 else 0x06 if i > 3 else 0x0E)
        c.put(59 + i, 1 + i, "▒" if i in (1, 2, 3) else "", 0x6E)
    # the pumpkin: shaded from light to dark orange across
    body = ["      ▄▄▄▄██▄▄▄▄      ", "   ▄████████████████▄   ", " ▄████████████████████▄ ",
            "██████████████████████████", "██████████████████████████", "██████████████████████████",
            "▀████████████████████████▀", "  ▀████████████████████▀  ", "     ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀     "]
    top = 10
    left = 27
    c.put(left + 12, top - 2, "▄█", 0x02)
    c.put(left + 13, top - 1, "█", 0x02)
    for i, row in enumerate(body):
        x0 = left + (26 - len(row)) // 2
        for j, g in enumerate(row):
            if g == " ":
                continue
            t = (x0 + j - left) / 26.0
            attr = 0x0E if 0.35 < t < 0.6 else 0x6E if 0.2 < t < 0.75 else 0x06
            glyph = "▓" if attr == 0x6E and g == "█" else g
            c.put(x0 + j, top + i, glyph, attr)
    # the face, cut out of it
    for x, y, g in [(left + 6, top + 3, "▄█▄"), (left + 17, top + 3, "▄█▄"), (left + 12, top + 4, "▄▄"),
                    (left + 5, top + 6, "▀█▄▄▀██▀▀█▄▄▀█▀")]:
        c.put(x, y, g, 0x4E)
    c.hline(0, 20, 80, "▄", 0x08)
    for x in range(0, 80, 3):
        c.put(x, 21, rnd.choice("░▒"), 0x02)
    c.centre(22, "happy halloween from all of zul ∙ 31.10.1996", 0x06)
    signature(c, 23, "vapour/zUl")
    return c


# ---- ZULINFO.ANS: the pack's info sheet ------------------------------------------------------
def info():
    c = Canvas(80, 34, 0x07)
    w = text_width("INFO", 2)
    c.logo(centre_x(w), 1, "INFO", "acid", gap=2, shadow=0x08)
    c.hline(4, 8, 72, "▀", 0x02)
    c.put(4, 8, "▀▀▀", 0x0A)
    sections = [
        ("members", [("kRoMe", "logos, ansi"), ("vapour", "ansi, scenes"),
                     ("nullbyte", "code, tall stuff"), ("pyre", "ansi"),
                     ("frostbyte", "ice logos")]),
        ("friends", [("lumen", "of mirage"), ("anon", "old ascii")]),
        ("boards", [("the zul bar", "whq ∙ 24h"), ("cold iron", "member board"),
                    ("the moon", "distro site")]),
    ]
    y = 10
    for title, lines in sections:
        c.put(6, y, "▐", 0x02)
        c.put(7, y, " " + title + " ", 0x2F)
        c.put(9 + len(title), y, "▌", 0x02)
        c.put(13 + len(title), y, "·" * (60 - len(title)), 0x08)
        y += 2
        for name, what in lines:
            c.put(10, y, name, 0x0A)
            c.put(26, y, what, 0x07)
            y += 1
        y += 1
    c.centre(y + 1, "greets to every group still drawing ∙ join us", 0x08)
    c.hline(4, y + 3, 72, "▄", 0x02)
    signature(c, y + 4, "zUl/1996")
    return c


# ---- EXTRA/ICE.ANS ---------------------------------------------------------------------------
def ice():
    c = Canvas(80, 12, 0x07)
    w = text_width("ICE", 2)
    x = centre_x(w)
    c.logo(x, 2, "ICE", "ice", gap=2, shadow=0x08)
    for i in range(8):
        c.put(x - 12 + i, 2 + (i % 3), "∙", 0x0B if i % 2 else 0x09)
        c.put(x + w + 4 + i, 5 - (i % 3), "∙", 0x0B if i % 2 else 0x09)
    c.centre(9, "▀▀▀▀  cold as the first byte of the morning  ▀▀▀▀", 0x03)
    signature(c, 11, "frostbyte/zUl")
    return c


# ---- EXTRA/BBSAD.ANS -------------------------------------------------------------------------
def bbs_ad():
    c = Canvas(80, 15, 0x07)
    w = text_width("MOON", 2)
    c.logo(centre_x(w), 1, "MOON", "steel", gap=2, shadow=0x01)
    lines = [("node 1", "+1 555 0196", "28800 v.34"), ("node 2", "+1 555 0197", "14400 v.32bis"),
             ("node 3", "+1 555 0198", "2400 (yes, really)")]
    for i, (node, number, speed) in enumerate(lines):
        c.put(14, 9 + i, node, 0x0F)
        c.put(24, 9 + i, number, 0x07)
        c.put(42, 9 + i, speed, 0x08)
    c.centre(13, "distro site for zul ∙ mirage ∙ and friends", 0x09)
    signature(c, 14, "kRoMe/zUl")
    return c


# ---- SEADIVE.ANS: a dive 360 rows deep, light to the abyss; shade gradients and glowing life --
def sea_dive():
    rows = 360
    c = Canvas(80, rows, 0x07)
    rnd = random.Random(1031)
    # the sky and the logo above the surface
    w = text_width("DIVE", 2)
    for y in range(0, 12):
        for x in range(80):
            behind_logo = 1 <= y <= 10 and centre_x(w) - 3 <= x <= centre_x(w) + w + 3
            if rnd.random() < 0.04 and not behind_logo:
                c.put(x, y, rnd.choice("∙·"), 0x0F if rnd.random() < 0.3 else 0x07)
    c.logo(centre_x(w), 2, "DIVE", "ice", gap=2, shadow=0x08)
    c.centre(9, "a long way down - keep scrolling", 0x03)
    # the surface: waves in half blocks
    for x in range(80):
        c.put(x, 12, "▄▀"[(x // 3) % 2], 0x3B if (x // 3) % 2 else 0x0B)
    # the water: bands that blend from light cyan into blue, then into black, through every
    # shade (the preview mixes each pair into a colour of its own)
    bands = [(0x3B, "░"), (0x3B, "▒"), (0x3B, "▓"), (0x13, "▓"), (0x13, "▒"), (0x13, "░"),
             (0x19, "▒"), (0x11, " "), (0x01, "▓"), (0x01, "▒"), (0x01, "░"), (0x08, "░"),
             (0x00, " ")]
    water_top, water_bottom = 13, rows - 30
    for y in range(water_top, water_bottom):
        depth = (y - water_top) / (water_bottom - water_top)
        attr, glyph = bands[min(len(bands) - 1, int(depth * len(bands)))]
        for x in range(80):
            # a ripple of the next band over the edge between two bands
            edge = (depth * len(bands)) % 1.0
            if edge > 0.8 and rnd.random() < (edge - 0.8) * 4:
                a2, g2 = bands[min(len(bands) - 1, int(depth * len(bands)) + 1)]
                c.put(x, y, g2, a2)
            else:
                c.put(x, y, glyph, attr)
    # rays of light near the top
    for ray in range(6):
        x0 = 8 + ray * 13
        for y in range(water_top + 1, water_top + 40):
            x = x0 + (y - water_top) // 4
            if 0 <= x < 80 and rnd.random() < 0.7:
                c.put(x, y, "▒", 0x3F)
    # bubbles rising along a line
    for y in range(water_top + 2, water_top + 120, 3):
        x = 60 + int(3 * ((y * 7) % 5 - 2) / 2)
        c.put(x, y, "o" if y % 2 else "°", (c.attrs[y][x] & 0x70) | 0x0F)
    # fish: small shoals in the lit water, glowing ones (blinking) in the dark
    for _ in range(28):
        y = rnd.randrange(water_top + 10, water_bottom - 5)
        x = rnd.randrange(2, 70)
        depth = (y - water_top) / (water_bottom - water_top)
        bg = c.attrs[y][x] & 0x70
        if depth < 0.55:
            fg = rnd.choice([0x0E, 0x0C, 0x0D, 0x0A])
            c.put(x, y, "<°)))><", bg | fg)
        else:
            fg = rnd.choice([0x0A, 0x0B, 0x0E])
            c.put(x, y, "∙", bg | fg | 0x80)
            c.put(x + 2, y + 1, "<°)))<", bg | (fg & 0x07) | 0x08)
    # depth marks down the left edge
    for y in range(water_top + 20, water_bottom, 25):
        metres = (y - water_top) * 10
        bg = c.attrs[y][1] & 0x70
        c.put(1, y, "─ %d m" % metres, bg | 0x0F)
    # texts on the way
    notes = [(water_top + 60, "the light fades"), (water_top + 150, "nothing lives here. almost."),
             (water_top + 250, "the abyss")]
    for y, text in notes:
        c.put(80 - len(text) - 3, y, text, (c.attrs[y][79] & 0x70) | 0x0B)
    # the ground with a wreck
    for y in range(water_bottom, rows - 2):
        for x in range(80):
            ground = rows - 12 + int(3 * abs(((x * 13) % 17) - 8) / 8)
            if y >= ground:
                c.put(x, y, rnd.choice("▓▒█"), rnd.choice([0x06, 0x08, 0x06]))
    hull = ["   ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄       ",
            " ▄█▓▓▒▒░░  ▐▌  ░░▒▒▓▓█▄▄   ",
            "▀█▓▒░ ▄▄ ░▒▓██▓▒░ ▄▄ ░▒▓█▀ ",
            "  ▀▀██▄▄▄▄▄▄▄▄▄▄▄▄▄▄██▀▀   "]
    for i, line in enumerate(hull):
        c.put(24, rows - 18 + i, line, 0x06)
    c.put(44, rows - 19, "∙", 0x8E)
    c.hline(0, rows - 2, 80, "▀", 0x08)
    signature(c, rows - 1, "vapour/zUl")
    return c


# ---- SPECTRUM.ANS: the artist's shade chart, every colour over every background --------------
def spectrum():
    c = Canvas(80, 44, 0x07)
    w = text_width("ZUL", 2)
    c.logo(centre_x(w), 0, "ZUL", "violet", gap=2, shadow=0x08)
    c.centre(7, "s h a d e   c h a r t", 0x0D)
    c.centre(8, "░▒▓ what the drawing program never showed you ▓▒░", 0x05)
    # 16 rows of foregrounds, 8 columns of backgrounds: light, medium, dark shade and a block
    names = ["blk", "blu", "grn", "cyn", "red", "mag", "brn", "gry",
             "dgr", "lbl", "lgr", "lcy", "lrd", "lmg", "yel", "wht"]
    left = 8
    for bg in range(8):
        c.put(left + bg * 8 + 1, 10, "bg " + names[bg], 0x08)
    for fg in range(16):
        y = 11 + fg
        c.put(1, y, "fg " + names[fg], fg if fg else 0x08)
        for bg in range(8):
            x = left + bg * 8
            c.put(x, y, "░░▒▒▓▓█ ", bg << 4 | fg)
            c.put(x + 7, y, " ", 0x07)
    # a ramp of every pair of neighbours, shade by shade, for the preview's blends
    ramp = [0x00, 0x01, 0x09, 0x0B, 0x0F, 0x0E, 0x0C, 0x04, 0x05, 0x0D, 0x08, 0x00]
    for i in range(len(ramp) - 1):
        a, b = ramp[i], ramp[i + 1]
        for k, g in enumerate("█▓▒░"):
            c.put(2 + i * 7 + k, 29, g, (a & 7) << 4 | b)
        c.put(2 + i * 7 + 4, 29, "▓▒░", (b & 7) << 4 | a if a < 8 else a)
    c.centre(32, "blinking: ", 0x07)
    c.put(44, 32, "not a bug", 0x8C)
    c.centre(34, "use it, abuse it, credit the zul crew", 0x08)
    signature(c, 36, "zul")
    return c


PIECES = {
    "ZULLOGO.ANS": lambda: zul_logo().to_ansi(),
    "NITECITY.ANS": night_city_ansi,
    "TOWER.ANS": lambda: tower().to_ansi(),
    "NEON.ANS": lambda: neon().to_ansi(),
    "OLDSKOOL.ANS": lambda: old_school().to_ansi(),
    "FIRE.ANS": lambda: fire().to_ansi(),
    "PUMPKIN.ANS": lambda: pumpkin().to_ansi(),
    "SEADIVE.ANS": lambda: sea_dive().to_ansi(),
    "SPECTRUM.ANS": lambda: spectrum().to_ansi(),
    "ZULINFO.ANS": lambda: info().to_ansi(),
    "EXTRA/ICE.ANS": lambda: ice().to_ansi(),
    "EXTRA/BBSAD.ANS": lambda: bbs_ad().to_ansi(),
}


# ---- the March 1997 pack ------------------------------------------------------------------------
# ---- ZULSPRNG.ANS: the spring logo, acid ramp, petals drifting across -------------------------
def spring_logo():
    c = Canvas(80, 15, 0x07)
    rnd = random.Random(397)
    w = text_width("SPRING", 2)
    x = centre_x(w)
    for _ in range(40):
        px, py = rnd.randrange(0, 80), rnd.randrange(0, 11)
        if not (x - 2 <= px <= x + w + 2 and 1 <= py <= 8):
            c.put(px, py, rnd.choice("∙·♣"), rnd.choice([0x02, 0x0A, 0x0D, 0x05]))
    c.logo(x, 2, "SPRING", "acid", gap=2, shadow=0x08)
    c.ramp_line(4, 10, "▀" * 72, [0x02, 0x0A, 0x0F, 0x0A, 0x02])
    c.centre(11, "z u l   m a r c h   1 9 9 7", 0x0A)
    c.centre(12, "the snow is gone ∙ the modems are warm", 0x08)
    signature(c, 14, "kRoMe/zUl")
    return c


# ---- RAINDAY.ANS: rain over roofs, drawn with shades and slashes -------------------------------
def rain_day():
    c = Canvas(80, 24, 0x07)
    rnd = random.Random(1997)
    for y in range(0, 14):
        for x in range(80):
            if rnd.random() < 0.22:
                c.put(x, y, rnd.choice("/'|"), rnd.choice([0x01, 0x09, 0x08, 0x09]))
    cloud = ["  ▄▄▄▒▒▒▄▄▄        ▄▄▄▄▒▒▒▒▄▄▄▄          ▄▄▒▒▒▄▄      ▄▄▄▒▒▄▄▄",
             "▄▓▓▓▓▓▓▓▓▓▓▄   ▄▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▄    ▄▓▓▓▓▓▓▓▓▄  ▄▓▓▓▓▓▓▓▓▓▓▄"]
    for i, line in enumerate(cloud):
        c.put(6, i, line, 0x08)
    ground = 17
    x = 0
    while x < 80:
        width = rnd.randrange(8, 15)
        height = rnd.randrange(2, 5)
        colour = rnd.choice([0x04, 0x06, 0x08])
        for h in range(height):
            c.put(x + h, ground - height + h, "▄" + "█" * max(0, width - 2 * h - 2) + "▄", colour)
        c.put(x + 2, ground - 1, "▐■▌", 0x0E if rnd.random() < 0.5 else 0x08)
        x += width + 1
    for y in range(ground, 21):
        for x in range(80):
            c.put(x, y, "░" if (x + y) % 3 else "▒", 0x01 if y % 2 else 0x09)
    c.centre(21, "r a i n d a y", 0x0B)
    c.centre(22, "stay in ∙ call a board ∙ draw something", 0x08)
    signature(c, 23, "vapour/zUl")
    return c


# ---- ARCADE.ANS: a cabinet with its marquee and a screen --------------------------------------
def arcade():
    c = Canvas(80, 26, 0x07)
    w = text_width("ARCADE", 1)
    x = centre_x(w)
    c.logo(x, 0, "ARCADE", "fire", gap=1, shadow=0x08)
    left, right = 24, 55
    c.put(left, 7, "▄" + "▄" * (right - left - 1) + "▄", 0x05)
    for y in range(8, 24):
        c.put(left, y, "█", 0x05)
        c.put(right, y, "█", 0x05)
    c.put(left + 2, 8, "╔" + "═" * (right - left - 5) + "╗", 0x0D)
    for y in range(9, 17):
        c.put(left + 2, y, "║", 0x0D)
        c.put(right - 2, y, "║", 0x0D)
        c.put(left + 3, y, " " * (right - left - 5), 0x10)
    c.put(left + 2, 17, "╚" + "═" * (right - left - 5) + "╝", 0x0D)
    c.put(left + 6, 10, "▲ ▲ ▲ ▲ ▲ ▲ ▲ ▲", 0x1A)
    c.put(left + 6, 11, "▼ ▼ ▼ ▼ ▼ ▼ ▼ ▼", 0x1C)
    c.put(left + 13, 15, "▲", 0x1F)
    c.put(left + 5, 9, "1UP 003970", 0x1E)
    c.put(left + 10, 13, "│", 0x1F)
    c.put(left + 3, 19, "▄█▄", 0x08)
    c.put(left + 4, 18, "○", 0x0C)
    c.put(right - 10, 19, "○ ○ ○", 0x0E)
    c.put(left + 1, 21, "═" * (right - left - 1), 0x05)
    c.centre(22, "insert coin", 0x8F)
    c.put(left + 1, 24, "▀" * (right - left - 1), 0x05)
    signature(c, 25, "pyre/zUl")
    return c


# ---- LOGOS/MIRAGE.ANS: a logo for the friends ---------------------------------------------------
def mirage_logo():
    c = Canvas(80, 10, 0x07)
    w = text_width("MIRAGE", 1)
    x = centre_x(w)
    c.logo(x, 1, "MIRAGE", "violet", gap=1, shadow=0x08)
    c.centre(8, "for lumen and the mirage crew ∙ respect", 0x05)
    signature(c, 9, "frostbyte/zUl")
    return c


# ---- FILE_ID.DIZ: the pack's description, as the boards' file lists show it --------------------
FILE_ID = "\r\n".join([
    "  ____ _   _ _      ZUL ART PACK  MAR 1997",
    " |_  /| | | | |     ----------------------",
    "  / / | |_| | |___  3 ansi + 1 logo + diz",
    " /___| \\___/|_____| spring/rain/arcade",
    "  members: krome vapour pyre frostbyte",
    "  whq: the zul bar  ---  2 nodes 24h",
]) + "\r\n"

SECOND_PIECES = {
    "ZULSPRNG.ANS": lambda: spring_logo().to_ansi(),
    "RAINDAY.ANS": lambda: rain_day().to_ansi(),
    "ARCADE.ANS": lambda: arcade().to_ansi(),
    "LOGOS/MIRAGE.ANS": lambda: mirage_logo().to_ansi(),
    "FILE_ID.DIZ": lambda: FILE_ID.encode("ascii"),
}


def write_pieces(pieces, out):
    for name, make in pieces.items():
        path = os.path.join(out, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(make())


def sauce_date(data):
    """The date of a file's SAUCE record as (year, month, day), or None."""
    if len(data) >= 128 and data[-128:-123] == b"SAUCE":
        date = data[-128 + 82:-128 + 90].decode("ascii", "replace")
        if date.isdigit():
            return int(date[0:4]), int(date[4:6]), int(date[6:8])
    return None


def write_zip(directory, zip_path, pack_date=(1997, 3, 31)):
    files, folders = [], []
    for root, dirs, names in os.walk(directory):
        rel = os.path.relpath(root, directory)
        if rel != ".":
            folders.append(rel.replace(os.sep, "/") + "/")
        files += [os.path.join(rel, n).replace(os.sep, "/").lstrip("./") for n in names]
    folders.sort()
    files.sort()
    with zipfile.ZipFile(zip_path, "w") as z:
        for index, name in enumerate(folders + files):
            folder = name.endswith("/")
            data = b""
            if not folder:
                with open(os.path.join(directory, *name.split("/")), "rb") as f:
                    data = f.read()
            # Each file at its own minute of the afternoon of its date.
            date = (sauce_date(data) or pack_date) + (14, index % 60, 0)
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 0  # MS-DOS
            info.external_attr = 0x10 if folder else 0x20
            info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
            z.writestr(info, data, compresslevel=9)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--zip":
        write_zip(args[1], args[2])
    elif len(args) == 2 and args[0] == "--second":
        write_pieces(SECOND_PIECES, args[1])
    elif len(args) == 1:
        write_pieces(PIECES, args[0])
    else:
        sys.exit("usage: make_pack.py [--second] OUTDIR | make_pack.py --zip DIR ZIPFILE")


if __name__ == "__main__":
    main()
