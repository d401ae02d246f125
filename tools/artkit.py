"""A small kit for drawing text-mode art: a canvas of cells, a block-letter font with colour
ramps, and writers for our screen sources (.scr) and for ANSI art files (.ANS).

Cells hold a Unicode glyph that code page 437 has and an attribute byte (foreground bits 0-3,
background bits 4-6, blink bit 7), as in text memory.
"""

# The glyphs of the 32 control codes and of 127 as the ROM draws them; the rest is cp437.
_LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def cp437_code(glyph):
    """The CP437 byte of a glyph; raises ValueError for a glyph CP437 does not have."""
    if glyph == "⌂":
        return 127
    index = _LOW_GLYPHS.find(glyph)
    if index > 0:
        return index
    return glyph.encode("cp437")[0]


# ---- block letters -----------------------------------------------------------------------------
# Six rows each; the last row is the letters' foot of upper half blocks.
FONT = {
    "A": ["▄█████▄", "██▀ ▀██", "██▄▄▄██", "██▀▀▀██", "██   ██", "▀▀   ▀▀"],
    "B": ["██████▄", "██▀ ▀██", "██████ ", "██▀ ▀██", "██████▀", "▀▀▀▀▀▀ "],
    "C": ["▄█████▄", "██▀  ▀▀", "██     ", "██   ▄▄", "▀█████▀", " ▀▀▀▀▀ "],
    "D": ["██████▄", "██▀ ▀██", "██   ██", "██   ██", "██████▀", "▀▀▀▀▀▀ "],
    "E": ["███████", "██▀▀▀▀▀", "██▄▄▄  ", "██▀▀▀  ", "██▄▄▄▄▄", "▀▀▀▀▀▀▀"],
    "F": ["███████", "██▀▀▀▀▀", "██▄▄▄  ", "██▀▀▀  ", "██     ", "▀▀     "],
    "G": ["▄█████▄", "██▀  ▀▀", "██ ▄▄▄▄", "██  ▀██", "▀█████▀", " ▀▀▀▀▀ "],
    "H": ["██   ██", "██   ██", "███████", "██▀▀▀██", "██   ██", "▀▀   ▀▀"],
    "I": ["███", "███", "███", "███", "███", "▀▀▀"],
    "K": ["██  ▄█▀", "██▄█▀  ", "████   ", "██▀█▄  ", "██  ▀█▄", "▀▀   ▀▀"],
    "L": ["██     ", "██     ", "██     ", "██     ", "███████", "▀▀▀▀▀▀▀"],
    "M": ["███▄ ▄███", "██▀███▀██", "██ ▀█▀ ██", "██     ██", "██     ██", "▀▀     ▀▀"],
    "N": ["███▄ ██", "████▄██", "██▀████", "██ ▀███", "██   ██", "▀▀   ▀▀"],
    "O": ["▄█████▄", "██▀ ▀██", "██   ██", "██   ██", "▀█████▀", " ▀▀▀▀▀ "],
    "P": ["██████▄", "██▀ ▀██", "██▄▄▄█▀", "██▀▀▀▀ ", "██     ", "▀▀     "],
    "R": ["██████▄", "██▀ ▀██", "██▄▄▄█▀", "██▀▀█▄ ", "██  ▀██", "▀▀   ▀▀"],
    "S": ["▄█████▄", "██▀  ▀▀", "▀█████▄", "▄▄  ▀██", "▀█████▀", " ▀▀▀▀▀ "],
    "T": ["███████", "▀▀███▀▀", "  ███  ", "  ███  ", "  ███  ", "  ▀▀▀  "],
    "U": ["██   ██", "██   ██", "██   ██", "██   ██", "▀█████▀", " ▀▀▀▀▀ "],
    "V": ["██   ██", "██   ██", "██   ██", "▀██ ██▀", " ▀███▀ ", "  ▀▀▀  "],
    "W": ["██     ██", "██     ██", "██  ▄  ██", "██ ███ ██", "▀███▀███▀", " ▀▀   ▀▀ "],
    "X": ["██   ██", "▀██▄██▀", "  ███  ", "▄██▀██▄", "██   ██", "▀▀   ▀▀"],
    "Y": ["██   ██", "▀██ ██▀", " ▀███▀ ", "  ███  ", "  ███  ", "  ▀▀▀  "],
    "Z": ["███████", "▀▀▀▀██▀", "  ▄██▀ ", " ▄██▀  ", "███▄▄▄▄", "▀▀▀▀▀▀▀"],
    "1": ["▄██", "███", " ██", " ██", " ██", " ▀▀"],
    "6": ["▄█████▄", "██▀  ▀▀", "██████▄", "██▀ ▀██", "▀█████▀", " ▀▀▀▀▀ "],
    "9": ["▄█████▄", "██▀ ▀██", "▀██████", "▄▄  ▀██", "▀█████▀", " ▀▀▀▀▀ "],
    " ": ["   "] * 6,
}
FONT_ROWS = 6

# Colour ramps for the six rows of a logo: (attribute of full blocks, glyph for full blocks,
# foreground of half blocks). A shade glyph on a coloured background dithers between two colours.
RAMPS = {
    "ice": [(0x0F, "█", 0xF), (0x0B, "█", 0xB), (0x3B, "▓", 0xB), (0x09, "█", 0x9),
            (0x19, "▓", 0x9), (0x01, "█", 0x1)],
    "fire": [(0x0F, "█", 0xF), (0x0E, "█", 0xE), (0x6E, "▓", 0xE), (0x0C, "█", 0xC),
             (0x4C, "▓", 0xC), (0x04, "█", 0x4)],
    "acid": [(0x0F, "█", 0xF), (0x0A, "█", 0xA), (0x2A, "▓", 0xA), (0x02, "█", 0x2),
             (0x02, "▓", 0x2), (0x08, "█", 0x8)],
    "steel": [(0x0F, "█", 0xF), (0x07, "█", 0x7), (0x78, "▒", 0x7), (0x08, "█", 0x8),
              (0x18, "▒", 0x8), (0x01, "█", 0x1)],
    "violet": [(0x0F, "█", 0xF), (0x0D, "█", 0xD), (0x5D, "▓", 0xD), (0x05, "█", 0x5),
               (0x15, "▓", 0x5), (0x01, "█", 0x1)],
}


def text_width(text, gap=1):
    return sum(len(FONT[ch][0]) for ch in text) + gap * (len(text) - 1)


class Canvas:
    def __init__(self, width, height, attribute=0x07):
        self.width = width
        self.height = height
        self.glyphs = [[" "] * width for _ in range(height)]
        self.attrs = [[attribute] * width for _ in range(height)]

    def grow(self, height):
        while self.height < height:
            self.glyphs.append([" "] * self.width)
            self.attrs.append([0x07] * self.width)
            self.height += 1

    def put(self, x, y, text, attribute=None):
        """Writes text from column x, row y (0-based); a None attribute keeps the cells'."""
        for i, ch in enumerate(text):
            if 0 <= x + i < self.width and 0 <= y < self.height:
                cp437_code(ch)
                self.glyphs[y][x + i] = ch
                if attribute is not None:
                    self.attrs[y][x + i] = attribute

    def paint(self, x, y, colours, legend):
        """Colours cells from a string of legend keys; blank keys leave a cell alone."""
        for i, key in enumerate(colours):
            if key != " " and 0 <= x + i < self.width:
                self.attrs[y][x + i] = legend[key]

    def centre(self, y, text, attribute=None):
        self.put((self.width - len(text)) // 2, y, text, attribute)

    def hline(self, x, y, length, glyph, attribute):
        self.put(x, y, glyph * length, attribute)

    def ramp_line(self, x, y, glyphs, attributes):
        """Writes glyphs[i] with attributes[i % len] - a colour ramp along a line."""
        for i, ch in enumerate(glyphs):
            self.put(x + i, y, ch, attributes[i * len(attributes) // len(glyphs)])

    def logo(self, x, y, text, ramp, gap=1, shadow=None):
        """Block letters from column x, row y, each row coloured by the ramp. With shadow (an
        attribute), each letter casts a shade glyph right of its right edge."""
        steps = RAMPS[ramp]
        cx = x
        for ch in text:
            rows = FONT[ch]
            for r, row in enumerate(rows):
                attr, solid, half_fg = steps[r]
                for i, g in enumerate(row):
                    if g == " ":
                        continue
                    if g == "█":
                        self.put(cx + i, y + r, solid, attr)
                    else:
                        self.put(cx + i, y + r, g, half_fg)
                edge = len(row.rstrip())
                if shadow is not None and row.rstrip().endswith("█") and r > 0:
                    self.put(cx + edge, y + r, "░", shadow)
            cx += len(rows[0]) + gap
        return cx - gap

    # ---- writers -------------------------------------------------------------------------
    def to_scr(self, comment_lines, extra_legend=None):
        """The canvas as a screen source: size, legend, glyph and colour layers."""
        keys = {}
        legend_lines = []
        spare = iter("ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ!$%&*+-/:;<=>?@^_~")
        for row in self.attrs:
            for attr in row:
                if attr in keys:
                    continue
                if attr == 0x07:
                    keys[attr] = " "
                elif attr < 16:
                    keys[attr] = "0123456789abcdef"[attr]
                else:
                    key = next(spare)
                    keys[attr] = key
                    legend_lines.append("%s = %02X" % (key, attr))
        out = ["# " + line if line else "#" for line in comment_lines]
        out.append("size %dx%d" % (self.width, self.height))
        out.append("")
        out.extend(legend_lines)
        out.append("")
        out.append("glyphs")
        for row in self.glyphs:
            out.append("|" + "".join(row) + "|")
        out.append("")
        out.append("colours")
        for row in self.attrs:
            out.append("|" + "".join(keys[a] for a in row) + "|")
        return "\n".join(out) + "\n"

    def to_ansi(self, cursor_moves=False, wrap_full_rows=True):
        """The canvas as an ANSI art file (CP437 bytes): SGR colours, a CR LF after each row
        with its trailing blanks left off. With cursor_moves, runs of blanks on black become
        ESC[nC. With wrap_full_rows, a row that fills all 80 columns ends without CR LF: the
        cursor wraps to the next row by itself, as ANSI editors save such rows (a CR LF after
        it would leave an empty row in every viewer)."""
        out = bytearray(b"\x1b[0m")
        state = [0x07]

        def sgr(attr):
            if attr == state[0]:
                return
            fg, bg, blink = attr & 0x0F, (attr >> 4) & 7, attr & 0x80
            codes = ["0"]
            if fg & 8:
                codes.append("1")
            if blink:
                codes.append("5")
            ansi = [0, 4, 2, 6, 1, 5, 3, 7]
            codes.append(str(30 + ansi[fg & 7]))
            if bg:
                codes.append(str(40 + ansi[bg]))
            out.extend(("\x1b[" + ";".join(codes) + "m").encode("ascii"))
            state[0] = attr

        for y in range(self.height):
            glyphs, attrs = self.glyphs[y], self.attrs[y]
            end = self.width
            while end > 0 and glyphs[end - 1] == " " and attrs[end - 1] & 0x70 == 0:
                end -= 1
            x = 0
            while x < end:
                if cursor_moves and glyphs[x] == " " and attrs[x] & 0x70 == 0:
                    run = x
                    while run < end and glyphs[run] == " " and attrs[run] & 0x70 == 0:
                        run += 1
                    if run - x >= 3:
                        out.extend(b"\x1b[%dC" % (run - x))
                        x = run
                        continue
                sgr(attrs[x])
                out.append(cp437_code(glyphs[x]))
                x += 1
            if not (wrap_full_rows and end == self.width):
                out.extend(b"\r\n")
        sgr(0x07)
        return bytes(out)
