#!/usr/bin/env python3
"""Draws appgen's ten stored screens into screen sources (.scr) beside this script.

    assets/appgen/draw_screens.py [OUTDIR]

The art is drawn on canvases of cells (tools/artkit.py); the labels, brackets and dots of the
question pages come from the question tables below, so every field stands where the program
edits it. The .scr files are what the build compiles and what gets committed; run this again
after changing the art here. The output is deterministic.
"""
import os
import random
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from artkit import Canvas  # noqa: E402

GROUP = "zero underground lightworks"  # the makers; the short name is zUl


def spaced(text):
    """'zero underground' -> 'z e r o    u n d e r g r o u n d'."""
    return "    ".join(" ".join(word) for word in text.split())


# ---- big letters ----------------------------------------------------------------------------
def draw_pixels(c, x, y, pixels, styles, shadow=0x08, bevel=False):
    """styles[r] = (glyph for full cells, attribute of full cells, foreground of half cells)
    for cell row r. Lit pixels cast a shade one cell right and one down where nothing is lit.
    With bevel, the right edge of every stroke is shaded off with ▓ on black."""
    height = len(pixels) // 2
    width = len(pixels[0])

    def lit(px, py):
        return 0 <= py < len(pixels) and 0 <= px < width and pixels[py][px]

    for r in range(height):
        glyph, attr, half = styles[min(r, len(styles) - 1)]
        for i in range(width):
            t, b = lit(i, 2 * r), lit(i, 2 * r + 1)
            if t and b and bevel and not (lit(i + 1, 2 * r) or lit(i + 1, 2 * r + 1)):
                c.put(x + i, y + r, "▓", half)
            elif t and b:
                c.put(x + i, y + r, glyph, attr)
            elif t:
                c.put(x + i, y + r, "▀", half)
            elif b:
                c.put(x + i, y + r, "▄", half)
            elif shadow is not None and (lit(i - 1, 2 * r - 2) or lit(i - 1, 2 * r - 1)) \
                    and r > 0:
                c.put(x + i, y + r, "░", shadow)


# The group's letters drawn as pixels ('#' lit), two pixel rows to a cell row: the big ones
# for the intro, the menu and the final screen (20 pixels, 10 rows), the small ones for the
# header of the question pages (12 pixels, 6 rows). Diagonals step one column per pixel row.
BIG = {
    "Z": ["##################"] * 4 +
         [("." * (12 - k) + "######" + "." * k) for k in range(12)] +
         ["##################"] * 4,
    "U": ["######......######"] * 15 +
         ["#######....#######", ".################.", ".################.",
          "..##############..", "....##########...."],
    "L": ["######............"] * 15 +
         ["######............", "##################", "##################",
          "##################", ".#################"],
}


SMALL = {
    "Z": ["###########"] * 2 +
         [("." * (6 - k * 3 // 2) + "#####" + "." * (k * 3 // 2)) for k in range(5)] +
         ["###########"] * 2,
    "U": ["###....###"] * 6 + ["####..####", ".########.", "..######.."],
    "L": ["###......"] * 7 + ["#########"] * 2,
}


def letter_pixels(font, text, gap):
    rows = [[] for _ in range(len(font[text[0]]))]
    for n, ch in enumerate(text):
        for r, line in enumerate(font[ch]):
            rows[r].extend(1 if g == "#" else 0 for g in line)
            if n + 1 < len(text):
                rows[r].extend([0] * gap)
    return rows


# Colour ramps, one style per cell row: (glyph of full cells, its attribute, foreground of
# half cells). The shade glyphs on a coloured background dither between two colours.
ICE = [("█", 0x0F, 0xF), ("▓", 0x7F, 0xF), ("█", 0x0B, 0xB), ("▓", 0x3B, 0xB),
       ("▒", 0x3B, 0xB), ("█", 0x03, 0x3), ("▓", 0x13, 0x3), ("▓", 0x19, 0x9),
       ("▒", 0x19, 0x9), ("█", 0x01, 0x1)]
FIRE = [("█", 0x0F, 0xF), ("▓", 0x6F, 0xE), ("█", 0x0E, 0xE), ("▓", 0x6E, 0xE),
        ("▒", 0x6E, 0xE), ("█", 0x0C, 0xC), ("▓", 0x4C, 0xC), ("▒", 0x4C, 0xC),
        ("▓", 0x04, 0x4), ("▒", 0x04, 0x4)]
ICE_SMALL = [("█", 0x0F, 0xF), ("█", 0x0B, 0xB), ("▓", 0x3B, 0xB), ("█", 0x03, 0x3),
             ("▒", 0x13, 0x3)]


def big_logo(c, x, y, styles, text="ZUL", font=None, gap=3, shadow=0x08):
    pixels = letter_pixels(font or BIG, text, gap)
    draw_pixels(c, x, y, pixels, styles, shadow, bevel=True)
    return len(pixels[0])


def logo_width(text="ZUL", font=None, gap=3):
    font = font or BIG
    return sum(len(font[ch][0]) for ch in text) + gap * (len(text) - 1)


# ---- small letters ----------------------------------------------------------------------------
MINI = {
    "a": ["█▀█", "█▀█", "▀ ▀"], "b": ["█▀▄", "█▀▄", "▀▀ "], "c": ["█▀▀", "█  ", "▀▀▀"],
    "d": ["█▀▄", "█ █", "▀▀ "], "e": ["█▀▀", "█▀▀", "▀▀▀"], "g": ["█▀▀", "█ █", "▀▀▀"],
    "i": ["▀", "█", "▀"], "l": ["█  ", "█  ", "▀▀▀"], "m": ["█▄█", "█ █", "▀ ▀"],
    "n": ["█▀█", "█ █", "▀ ▀"], "o": ["█▀█", "█ █", "▀▀▀"], "p": ["█▀█", "█▀▀", "▀  "],
    "r": ["█▀▄", "█▀▄", "▀ ▀"], "s": ["█▀▀", "▀▀█", "▀▀▀"], "t": ["▀█▀", " █ ", " ▀ "],
    "u": ["█ █", "█ █", "▀▀▀"], "v": ["█ █", "▀▄▀", " ▀ "], "x": ["█ █", "▄▀▄", "▀ ▀"],
    "2": ["▀▀█", "█▀▀", "▀▀▀"], " ": ["  ", "  ", "  "],
}


def mini_width(text):
    return sum(len(MINI[ch][0]) for ch in text) + len(text) - 1


def mini(c, x, y, text, colours, fill=None):
    """Small three-row letters; colours[r] is the foreground of row r. With fill (an
    attribute), the gaps between the letters' strokes are shaded with ░."""
    cx = x
    for ch in text:
        for r, line in enumerate(MINI[ch]):
            for i, g in enumerate(line):
                if g != " ":
                    c.put(cx + i, y + r, g, colours[r])
                elif fill is not None:
                    c.put(cx + i, y + r, "░", fill)
            if fill is not None and cx + len(line) < x + mini_width(text):
                c.put(cx + len(line), y + r, "░", fill)
        cx += len(MINI[ch][0]) + 1
    return cx - 1


# ---- bits and pieces --------------------------------------------------------------------------
def stars(c, rows, seed, count):
    """A dim starfield on the blank cells of the given rows."""
    rnd = random.Random(seed)
    glyphs = ["∙", ".", "∙", "+", "."]
    colours = [0x08, 0x08, 0x01, 0x09, 0x08]
    for _ in range(count):
        y = rnd.choice(rows)
        x = rnd.randrange(1, c.width - 1)
        if c.glyphs[y][x] != " ":
            continue
        k = rnd.randrange(len(glyphs))
        c.put(x, y, glyphs[k], colours[k])


def fade_bar(c, x, y, length, glyph, colours):
    """A line of one glyph whose colour steps through the list from both ends inwards."""
    for i in range(length):
        edge = min(i, length - 1 - i)
        c.put(x + i, y, glyph, colours[min(edge, len(colours) - 1)])


def labelled(c, x, y, text, first=0x0B, rest=0x07, hint=0x08):
    """A question label: the first letter bright, the rest grey, a bracketed hint dim."""
    for i, ch in enumerate(text):
        attr = first if i == 0 else rest
        if "[" in text and i >= text.index("["):
            attr = hint
        c.put(x + i, y, ch, attr)


# ---- the question pages -------------------------------------------------------------------------
# Field shapes: opening bracket column, closing bracket column (1-based).
SHAPES = {"general": (20, 76), "general short": (20, 23), "short": (50, 61),
          "medium": (50, 76), "long": (3, 76)}

# (label or None for a continuation line, row, shape)
GENERAL = [("Handle", 8, "general"), ("IRC Nick", 9, "general"),
           ("Abbreviation", 10, "general short"), ("Real Name", 12, "general"),
           ("Voice Number", 13, "general"), ("Data Number", 14, "general"),
           ("City, State", 15, "general"), ("Country", 16, "general"),
           ("Age", 17, "general short"), ("Email Address", 20, "general"),
           ("Home Webpage", 21, "general")]
GENERAL2 = [("Years BBSing", 8, "general"), ("Years on Inet", 9, "general"),
            ("Current Affilz", 11, "general"), ("Past Affiliates", 13, "general"),
            ("Board Name", 15, "general"), ("Board Number", 16, "general"),
            ("BBS Software", 17, "general"), ("Board Specialty", 18, "general"),
            ("Comments", 20, "general"), (None, 21, "general")]
ANSI = [("Years you've been drawing ansi", 8, "short"),
        ("Biggest ansi in line length", 9, "short"), ("Total works produced", 10, "short"),
        ("Average time to complete an ansi", 11, "short"),
        ("How much can you produce monthly", 12, "short"),
        ("Best drawing mode [80x25,80x50,etc]", 13, "medium"),
        ("Your specialty [i.e. logos, login, etc.]", 16, "long"),
        ("Your favorite ansi artists", 18, "long"), ("Comments", 20, "long"), (None, 21, "long")]
ASCII = [("Years you've been drawing ascii", 8, "short"), ("Total works produced", 9, "short"),
         ("Average time to complete an ascii", 10, "short"),
         ("How much can you produce monthly", 11, "short"),
         ("Your style [i.e. newschool, oldschool]", 14, "long"),
         ("Your specialty [i.e. logos, login, etc.]", 16, "long"),
         ("Your favorite ascii artists", 18, "long"), ("Comments", 20, "long"),
         (None, 21, "long")]
VGA = [("Years you've been drawing vga", 8, "short"), ("Total works produced", 9, "short"),
       ("Average time to complete a vga", 10, "short"),
       ("How much can you produce monthly", 11, "short"),
       ("Best drawing mode [640x480,320x200]", 12, "medium"),
       ("Preferred vga drawing program", 13, "medium"),
       ("Your specialty [i.e. freehand, rendered, scanned, etc]", 16, "long"),
       ("Your favorite VGA artists", 18, "long"), ("Comments", 20, "long"), (None, 21, "long")]
MODDER = [("Years you've been modding", 8, "short"), ("Total mods produced", 9, "short"),
          ("Average time to complete a mod", 10, "short"),
          ("How much can you produce monthly", 11, "short"),
          ("BBS software(s) you can mod best", 12, "medium"),
          ("Moddification style(s) [i.e. litebars, matrix, etc]", 15, "long"),
          ("Describe some of your best BBS mods you've done in tha past", 17, "long"),
          (None, 18, "long"), ("Comments", 20, "long"), (None, 21, "long")]
MUSICIAN = [("Years tracking music", 8, "short"), ("Longest song duration", 9, "short"),
            ("Total songs composed", 10, "short"),
            ("Average time to complete a song", 11, "short"),
            ("How much can you produce monthly", 12, "short"),
            ("Music format [eg s3m,mod,mtm,etc]", 13, "medium"),
            ("Your music style [i.e. rave,demo,house,etc.]", 16, "long"),
            ("Your favorite computer musicians", 18, "long"), ("Comments", 20, "long"),
            (None, 21, "long")]

DOT = "·"  # 0xFA, the placeholder of an empty position
FIELD = 0x08  # brackets and dots: the editor dims the brackets to dark grey again


def draw_fields(c, questions):
    """Labels, brackets and dots, rows as on the screen (canvas row = screen row - 1)."""
    for label, row, shape in questions:
        opening, closing = SHAPES[shape]
        y = row - 1
        c.put(opening - 1, y, "(" + DOT * (closing - opening - 1) + ")", FIELD)
        if label is None:
            continue
        if shape == "long":
            labelled(c, 3, y - 1, label)  # over the field, from the first input column
        else:
            labelled(c, opening - 2 - len(label), y, label)


def page_part(questions, kind=None, ramp=None):
    """A middle part: rows 8-21 of a question page, on a canvas of 21 rows whose rows 1-7
    stay blank (the part is decoded at the top left like every page)."""
    c = Canvas(80, 21)
    draw_fields(c, questions)
    if kind:
        # The kind in small letters at the right of the short fields, over a fading rule.
        width = mini_width(kind)
        x = 62 + (17 - width) // 2  # columns 63-79, clear of the short fields' brackets
        mini(c, x, 7, kind, ramp)
        fade_bar(c, x - 1, 10, width + 2, "▀", [0x08, 0x01, 0x09])
    return c


# ---- the screens --------------------------------------------------------------------------------
def flares(c, x, y, width, colours):
    """The ░▒▓█ flares that point at a logo from both sides."""
    for i, g in enumerate("░▒▓█"):
        c.put(x - 8 + i, y, g, colours[i])
        c.put(x + width + 7 - i, y + 3, g, colours[i])


def rule(c, y, x, length, colours, glyph="─"):
    fade_bar(c, x, y, length, glyph, colours)


def intro_logo():
    """Decoded at column 1, row 3: canvas row k is screen row k + 3. The intro writes the group
    name over screen row 4 and the program's name over row 21, so row 4 stays blank and the art
    ends at row 20."""
    c = Canvas(80, 18)
    rule(c, 0, 6, 68, [0x00, 0x08, 0x08, 0x01, 0x01, 0x09])
    rule(c, 2, 6, 68, [0x00, 0x08, 0x08, 0x01, 0x01, 0x09])
    width = logo_width()
    x = (80 - width) // 2
    big_logo(c, x, 4, ICE)
    flares(c, x, 6, width, [0x08, 0x01, 0x09, 0x0B])
    tag = "∙ est. 1994 ∙"
    c.put(x + width - len(tag), 15, tag, 0x08)
    c.put(x + width - len(tag) + 2, 15, "est. 1994", 0x09)
    rule(c, 16, 12, 56, [0x00, 0x08, 0x08, 0x01], glyph="▀")
    stars(c, [3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15], 11, 40)
    return c


def menu_screen():
    c = Canvas(80, 25)
    rule(c, 0, 2, 76, [0x00, 0x08, 0x08, 0x01], glyph="▄")
    width = logo_width()
    x = (80 - width) // 2
    big_logo(c, x, 2, ICE)
    flares(c, x, 4, width, [0x08, 0x01, 0x09, 0x0B])
    # The program's name in small letters under the logo.
    name = "appgen"
    nx = (80 - mini_width(name) - 4) // 2
    end = mini(c, nx, 13, name, [0x0F, 0x0B, 0x03], fill=0x01)
    c.put(end + 2, 15, "v2x", 0x09)
    stars(c, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15], 7, 50)
    # Row 18: the makers, spaced out; row 19 stays free for the menu's hint.
    line = spaced(GROUP)
    lx = 13  # columns 14-68, where the intro's banner set the same line
    for i, ch in enumerate(line):
        c.put(lx + i, 17, ch, 0x0B if ch in "zul" and line[max(i - 2, 0)] == " " else 0x03)
    c.put(lx, 17, "z", 0x0F)
    c.put(lx - 5, 17, "─═≡", 0x01)
    c.put(lx + len(line) + 2, 17, "≡═─", 0x01)
    # The menu's box: rows 20-24, columns 26-54, drawn in half blocks; the entries go to
    # columns 30-50 of rows 21-23.
    fade_bar(c, 25, 19, 29, "▄", [0x08, 0x01, 0x01, 0x09])
    fade_bar(c, 25, 23, 29, "▀", [0x08, 0x01, 0x01, 0x09])
    for y in (20, 21, 22):
        c.put(25, y, "█", 0x01)
        c.put(53, y, "█", 0x01)
        c.put(22, y, "░▒▓", 0x08)
        c.put(55, y, "▓▒░", 0x08)
    c.put(23, 21, "▒▓", 0x01)
    c.put(55, 21, "▓▒", 0x01)
    c.put(2, 24, "▀" * 20, 0x08)
    c.put(58, 24, "▀" * 20, 0x08)
    c.put(2, 24, "▀▀▀▀", 0x01)
    c.put(74, 24, "▀▀▀▀", 0x01)
    return c


def header(c):
    """Rows 1-6 of every question page: the group's letters, the program's name beside them and
    a rule under both."""
    pixels = letter_pixels(SMALL, "ZUL", 2)
    pixels.insert(0, [0] * len(pixels[0]))  # half a row of air above the letters
    draw_pixels(c, 3, 0, pixels, ICE_SMALL, bevel=True)
    x = 3 + len(pixels[0]) + 6
    for i, g in enumerate("░▒▓"):
        c.put(x - 4 + i, 2, g, [0x08, 0x01, 0x09][i])
    end = mini(c, x, 0, "appgen", [0x0F, 0x0B, 0x03], fill=0x01)
    c.put(end + 2, 2, "v2x", 0x09)
    c.put(x, 3, "application generator", 0x03)
    c.put(x + 22, 3, "∙", 0x01)
    c.put(x + 24, 3, "zUl", 0x0B)
    fade_bar(c, 0, 5, 80, "▀", [0x00, 0x08, 0x08, 0x01, 0x01, 0x09])


def question_page1():
    c = Canvas(80, 25)
    header(c)
    draw_fields(c, GENERAL)
    c.put(24, 9, "∙ two letters, they name your file", 0x08)
    c.put(24, 16, "∙ in years", 0x08)
    # Separator at row 23, status line at row 24.
    fade_bar(c, 0, 22, 80, "─", [0x00, 0x08, 0x01, 0x09])
    c.put(71, 22, " zUl ", 0x09)
    status = " " * 2 + "General Information" + " " * 7
    c.put(0, 23, status, 0x0F)
    c.put(2 + len("General Information"), 23, " " * 7, 0x07)
    c.put(28, 23, "[", 0x08)
    c.put(29, 23, "▲▼", 0x07)
    c.put(31, 23, "]", 0x08)
    x = 33
    for key, word in (("PgUp/Dn", " page"), ("F10", " save"), ("Esc", " menu")):
        c.put(x, 23, key, 0x07)
        c.put(x + len(key), 23, word, 0x08)
        x += len(key) + len(word)
        if key != "Esc":
            c.put(x, 23, " ∙ ", 0x01)
            x += 3
    c.put(68, 23, "page ", 0x07)
    c.put(73, 23, "[", 0x08)
    c.put(74, 23, "1", 0x0F)
    c.put(75, 23, "/", 0x08)
    c.put(76, 23, "2", 0x07)
    c.put(77, 23, "]", 0x08)
    return c


def question_page2():
    return page_part(GENERAL2)


def final_screen():
    c = Canvas(80, 25)
    title = "zUl ∙ application generator v2x ∙ your application is written"
    tx = (80 - len(title)) // 2
    c.put(tx, 0, title, 0x07)
    c.put(tx, 0, "zUl", 0x0E)
    c.put(tx + 4, 0, "∙", 0x04)
    c.put(tx + 32, 0, "∙", 0x04)
    width = logo_width()
    x = (80 - width) // 2
    big_logo(c, x, 1, FIRE)
    flares(c, x, 3, width, [0x08, 0x04, 0x0C, 0x0E])
    stars(c, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], 5, 30)
    fade_bar(c, 0, 11, 80, "▀", [0x00, 0x08, 0x08, 0x04])
    # Rows 14-22: where to send the file. Columns 20-21 of row 14 take the abbreviation.
    notes = [
        (13, "   ..., this file [  -zul.app] can be sent to any of tha council members or"),
        (14, "   ..., staff any which way you can, or via --"),
        (16, "        i) email: apply@zul.example.org ∙ council@zul.example.org"),
        (17, "       ii) irc: #zul on irc.example.net ∙ ask kRoMe or vapour"),
        (18, "      iii) whq: the zul bar ∙ +1 555 0140 ∙ telnet bbs.zul.example.org"),
        (20, "   ..., please keep in mind to include at least 3 samples of your best work"),
        (21, "   ..., for tha position you are applying for...  .    ."),
    ]
    for y, text in notes:
        c.put(0, y, text, 0x07)
        if text.startswith("   ...,"):
            c.put(3, y, "...,", 0x08)
        else:
            number = text.index(")") + 1
            c.put(0, y, text[:number], 0x0C)
            colon = text.index(":")
            c.put(number + 1, y, text[number + 1:colon + 1], 0x0E)
            for i, ch in enumerate(text):
                if ch == "∙":
                    c.put(i, y, ch, 0x04)
    c.put(18, 13, "[", 0x08)
    c.put(19, 13, "  ", 0x07)
    c.put(21, 13, "-zul.app", 0x07)
    c.put(29, 13, "]", 0x08)
    fade_bar(c, 0, 22, 80, "─", [0x00, 0x08, 0x04])
    c.put(64, 24, "zUl ∙ 1996", 0x08)
    return c


def write(canvas, path, comments):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(canvas.to_scr(comments))


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    screens = {
        "intro_logo": (intro_logo(), [
            "The intro's falling logo, decoded at column 1, row 3: the group's letters in an",
            "ice ramp between two rules. Screen row 4 stays blank for the group's name, and",
            "the art ends at row 20, above the program's name (row 21) and the prompt (24)."]),
        "menu_screen": (menu_screen(), [
            "The menu screen: the logo, the program's name, the makers spaced out on row 18,",
            "row 19 free for the hint, and the box of rows 20-24 whose columns 30-50 of rows",
            "21-23 take the menu entries."]),
        "question_page1": (question_page1(), [
            "The first question page and the frame of every page: header rows 1-6, the",
            "General fields on rows 8-21, row 22 free for the save prompt, the separator on",
            "row 23 and the status line on row 24 (the page's name goes to columns 3-31, its",
            "number to 75 and the count to 77)."]),
        "question_page2": (question_page2(), [
            "General II, rows 8-21 (rows 1-7 are blank: the part is decoded at the top left)."]),
        "ansi_page": (page_part(ANSI, "ansi", [0x0F, 0x0B, 0x03]), [
            "The ansi artist's questions, rows 8-21 (rows 1-7 blank)."]),
        "ascii_page": (page_part(ASCII, "ascii", [0x0F, 0x0A, 0x02]), [
            "The ascii artist's questions, rows 8-21 (rows 1-7 blank)."]),
        "vga_page": (page_part(VGA, "vga", [0x0F, 0x0D, 0x05]), [
            "The vga artist's questions, rows 8-21 (rows 1-7 blank)."]),
        "modder_page": (page_part(MODDER, "bbs", [0x0F, 0x0E, 0x06]), [
            "The BBS modder's questions, rows 8-21 (rows 1-7 blank)."]),
        "musician_page": (page_part(MUSICIAN, "music", [0x0F, 0x0C, 0x04]), [
            "The musician's questions, rows 8-21 (rows 1-7 blank)."]),
        "final_screen": (final_screen(), [
            "The final screen: title on row 1, the logo on rows 2-12, and rows 14-22 on",
            "where to send the file; columns 20-21 of row 14 take the abbreviation and row 24",
            "stays free for the key prompt."]),
    }
    for name, (canvas, comments) in screens.items():
        write(canvas, os.path.join(outdir, name + ".scr"), comments)


if __name__ == "__main__":
    main()
