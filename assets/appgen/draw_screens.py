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
from artkit import FONT, Canvas  # noqa: E402

GROUP = "zero underground lightworks"  # the makers; the short name is zUl


def spaced(text):
    """'zero underground' -> 'z e r o    u n d e r g r o u n d'."""
    return "    ".join(" ".join(word) for word in text.split())


# ---- big letters ----------------------------------------------------------------------------
# The block font of artkit read as pixels (two per cell, upper and lower half), scaled up and
# drawn again in half blocks. Every cell row of the result gets its own colours.
def font_pixels(text, gap):
    rows = [[] for _ in range(12)]
    for n, ch in enumerate(text):
        glyph_rows = FONT[ch]
        width = len(glyph_rows[0])
        for r, line in enumerate(glyph_rows):
            top = [1 if g in "█▀" else 0 for g in line]
            bottom = [1 if g in "█▄" else 0 for g in line]
            rows[2 * r].extend(top)
            rows[2 * r + 1].extend(bottom)
        if n + 1 < len(text):
            for r in range(12):
                rows[r].extend([0] * gap)
        assert all(len(r) == len(rows[0]) for r in rows), width
    return rows


def scale(pixels, sx, sy):
    out = []
    for row in pixels:
        wide = [p for p in row for _ in range(sx)]
        for _ in range(sy):
            out.append(list(wide))
    return out


def draw_pixels(c, x, y, pixels, styles, shadow=0x08):
    """styles[r] = (glyph for full cells, attribute of full cells, foreground of half cells)
    for cell row r. Lit pixels cast a shade one cell right and one down where nothing is lit."""
    height = len(pixels) // 2
    width = len(pixels[0])

    def lit(px, py):
        return 0 <= py < len(pixels) and 0 <= px < width and pixels[py][px]

    for r in range(height):
        glyph, attr, half = styles[min(r, len(styles) - 1)]
        for i in range(width):
            t, b = lit(i, 2 * r), lit(i, 2 * r + 1)
            if t and b:
                c.put(x + i, y + r, glyph, attr)
            elif t:
                c.put(x + i, y + r, "▀", half)
            elif b:
                c.put(x + i, y + r, "▄", half)
            elif shadow is not None and (lit(i - 1, 2 * r - 2) or lit(i - 1, 2 * r - 1)) \
                    and r > 0:
                c.put(x + i, y + r, "░", shadow)


ICE = [("█", 0x0F, 0xF), ("▓", 0x7F, 0xF), ("█", 0x0B, 0xB), ("▓", 0x3B, 0xB),
       ("▒", 0x3B, 0xB), ("█", 0x03, 0x3), ("▓", 0x13, 0x3), ("▒", 0x19, 0x9),
       ("▓", 0x19, 0x9), ("█", 0x01, 0x1), ("▓", 0x01, 0x1), ("█", 0x01, 0x1)]
FIRE = [("█", 0x0F, 0xF), ("▓", 0x6F, 0xE), ("█", 0x0E, 0xE), ("▓", 0x6E, 0xE),
        ("▒", 0x4E, 0xE), ("█", 0x0C, 0xC), ("▓", 0x4C, 0xC), ("▒", 0x4C, 0xC),
        ("█", 0x04, 0x4), ("▓", 0x04, 0x4), ("▒", 0x04, 0x4), ("█", 0x04, 0x4)]


def big_logo(c, x, y, text, styles, gap=2, shadow=0x08):
    pixels = scale(font_pixels(text, gap // 2), 2, 2)
    draw_pixels(c, x, y, pixels, styles, shadow)
    return len(pixels[0])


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
def stars(c, rows, seed, count, keep_free=()):
    """A dim starfield on the blank cells of the given rows; columns in keep_free stay empty."""
    rnd = random.Random(seed)
    glyphs = ["∙", ".", "∙", "+", "."]
    colours = [0x08, 0x08, 0x01, 0x09, 0x08]
    for _ in range(count):
        y = rnd.choice(rows)
        x = rnd.randrange(1, c.width - 1)
        if x in keep_free or c.glyphs[y][x] != " ":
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


def page_part(questions, kind=None, ramp=None, seed=0):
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
    # Dots of light on the free rows, away from labels.
    free = [r - 1 for r in range(8, 22) if all(q[1] != r and not (q[2] == "long" and
                                                                q[1] - 1 == r and q[0])
                                                for q in questions)]
    for y in free:
        fade_bar(c, 62, y, 16, "∙", [0x00, 0x08, 0x08, 0x01])
    return c


# ---- the screens --------------------------------------------------------------------------------
def intro_logo():
    """Decoded at column 1, row 3: canvas row k is screen row k + 3. The intro writes the group
    name over screen row 4 and the program's name over row 21, so row 4 stays blank and the art
    ends at row 20."""
    c = Canvas(80, 18)
    fade_bar(c, 4, 0, 72, "▄", [0x08, 0x08, 0x01, 0x01, 0x09])
    fade_bar(c, 4, 2, 72, "▀", [0x08, 0x08, 0x01, 0x01, 0x09])
    width = big_logo(c, 0, 3, "ZUL", ICE)
    # Redraw centred now that the width is known.
    c = Canvas(80, 18)
    fade_bar(c, 4, 0, 72, "▄", [0x08, 0x08, 0x01, 0x01, 0x09])
    fade_bar(c, 4, 2, 72, "▀", [0x08, 0x08, 0x01, 0x01, 0x09])
    x = (80 - width) // 2
    big_logo(c, x, 4, "ZUL", ICE)
    for i, g in enumerate("░▒▓█"):
        c.put(x - 9 + i, 8, g, [0x08, 0x01, 0x09, 0x0B][i])
        c.put(x + width + 7 - i, 11, g, [0x08, 0x01, 0x09, 0x0B][i])
    c.put(x + width - 9, 15, "∙ est. 1994 ∙", 0x08)
    fade_bar(c, 10, 16, 60, "─", [0x00, 0x08, 0x08, 0x01, 0x09])
    stars(c, [3, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15], 11, 40)
    return c


def menu_screen():
    c = Canvas(80, 25)
    width = 46
    x = (80 - width) // 2
    big_logo(c, x, 1, "ZUL", ICE)
    for i, g in enumerate("░▒▓█"):
        c.put(x - 9 + i, 5, g, [0x08, 0x01, 0x09, 0x0B][i])
        c.put(x + width + 7 - i, 8, g, [0x08, 0x01, 0x09, 0x0B][i])
    # The program's name in small letters under the logo.
    name = "appgen"
    nx = (80 - mini_width(name) - 5) // 2
    end = mini(c, nx, 13, name, [0x0F, 0x0B, 0x03], fill=0x01)
    c.put(end + 2, 15, "v2x", 0x09)
    fade_bar(c, 2, 0, 76, "▄", [0x08, 0x08, 0x01, 0x01, 0x09])
    stars(c, [1, 2, 3, 4, 6, 7, 9, 10, 11, 13, 14, 15, 16], 7, 45)
    # Row 18: the makers, spaced out; row 19 stays free for the menu's hint.
    line = spaced(GROUP)
    lx = (80 - len(line)) // 2
    for i, ch in enumerate(line):
        c.put(lx + i, 17, ch, 0x03 if i % 2 == 0 else 0x08)
    c.put(lx - 4, 17, "─═≡", 0x01)
    c.put(lx + len(line) + 1, 17, "≡═─", 0x01)
    # The menu's box: rows 20-24, columns 26-54; the entries go to columns 30-50 of rows 21-23.
    c.put(25, 19, "╓" + "─" * 27 + "╖", 0x01)
    c.put(34, 19, "─┤position├─", 0x09)
    for y in (20, 21, 22):
        c.put(25, y, "║", 0x01)
        c.put(53, y, "║", 0x01)
        c.put(22, y, "░▒▓", 0x08)
        c.put(55, y, "▓▒░", 0x08)
    c.put(25, 23, "╙" + "─" * 27 + "╜", 0x01)
    c.put(2, 24, "▀" * 22, 0x01)
    c.put(56, 24, "▀" * 22, 0x01)
    c.put(64, 24, " zUl! ", 0x09)
    return c


def question_page1():
    c = Canvas(80, 25)
    # Header, rows 1-6: the group's letters in the block font, the program's name beside them.
    cx = 2
    from artkit import RAMPS  # noqa: F401 (the font's own ice ramp for six rows)
    c.logo(cx, 0, "ZUL", "ice", gap=1, shadow=0x08)
    mini(c, 30, 1, "application", [0x0F, 0x0B, 0x03], fill=0x01)
    c.put(30, 4, "g e n e r a t o r   v 2 x", 0x09)
    c.put(57, 4, "∙ a zUl production", 0x08)
    fade_bar(c, 0, 5, 80, "▀", [0x00, 0x08, 0x01, 0x01, 0x09, 0x09, 0x03])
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
    c = page_part(GENERAL2)
    return c


def final_screen():
    c = Canvas(80, 25)
    c.put(0, 0, " " * 80, 0x07)
    title = "zUl ∙ application generator v2x ∙ your application is written"
    c.put((80 - len(title)) // 2, 0, title, 0x07)
    c.put((80 - len(title)) // 2, 0, "zUl", 0x0B)
    width = 46
    x = (80 - width) // 2
    big_logo(c, x, 1, "ZUL", FIRE)
    for i, g in enumerate("░▒▓█"):
        c.put(x - 9 + i, 5, g, [0x08, 0x04, 0x0C, 0x0E][i])
        c.put(x + width + 7 - i, 8, g, [0x08, 0x04, 0x0C, 0x0E][i])
    stars(c, [1, 2, 3, 4, 6, 7, 9, 10, 11], 5, 30)
    fade_bar(c, 0, 12, 80, "▀", [0x00, 0x08, 0x04, 0x0C])
    # Rows 14-22: where to send the file. Columns 20-21 of row 14 take the abbreviation.
    notes = [
        (13, "   ..., this file [  -zul.app] can be sent to any of tha council members or"),
        (14, "   ..., staff any which way you can, or via --"),
        (16, "        i) email: apply@zul.example.org ∙ council@zul.example.org"),
        (17, "       ii) irc: #zul on irc.example.net ∙ ask kRoMe or vapour"),
        (18, "      iii) whq: the zul bar ∙ +1 555 0140 ∙ zul-bbs.example.org"),
        (20, "   ..., please keep in mind to include at least 3 samples of your best work"),
        (21, "   ..., for tha position you are applying for...  .    ."),
    ]
    for y, text in notes:
        c.put(0, y, text, 0x07)
        if text.startswith("   ...,"):
            c.put(3, y, "...,", 0x08)
    c.put(18, 13, "[", 0x08)
    c.put(19, 13, "  ", 0x07)
    c.put(21, 13, "-zul.app", 0x0F)
    c.put(29, 13, "]", 0x08)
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
