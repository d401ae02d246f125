#!/usr/bin/env python3
"""Build the ROM fonts of the emulated VGA from two Debian packages.

- 8x8: the table of vgabios's ROM image (byte-identical to the IBM VGA ROM's 8x8).
- 8x16: the glyphs of fonts-pc's Px_IBM_VGA8.ttf rasterised at their native 16 pixels (they
  match the IBM VGA ROM), except 0xE0-0xEE, which that font redraws: those come from vgabios,
  whose shapes for them are IBM's.

Needs: apt-get install vgabios fonts-pc python3-pil
Usage: tools/make_rom_fonts.py assets/fonts
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

VGABIOS = "/usr/share/vgabios/vgabios.bin"
PX_VGA8 = "/usr/share/fonts/pc/Px_IBM_VGA8.ttf"
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
GLYPH_A = {16: bytes([0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0]),
           8: bytes([0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0])}


def rom_table(rom: bytes, height: int) -> bytes:
    """A vgabios table, found by the glyph of 'A', which is the same in every VGA ROM font."""
    at = rom.find(GLYPH_A[height])
    if at < 0:
        sys.exit(f"no 8x{height} table in {VGABIOS}")
    start = at - 0x41 * height
    return rom[start:start + 256 * height]


def unicode_of(code: int) -> str:
    if code in (0x00, 0x20, 0xFF):
        return " "
    if code < 0x20:
        return LOW_GLYPHS[code]
    if code == 0x7F:
        return "\u2302"
    return bytes([code]).decode("cp437")


def rasterised_8x16() -> bytes:
    font = ImageFont.truetype(PX_VGA8, 16)
    table = bytearray()
    for code in range(256):
        image = Image.new("1", (8, 16), 0)
        ImageDraw.Draw(image).text((0, 0), unicode_of(code), font=font, fill=1)
        for y in range(16):
            table.append(sum(0x80 >> x for x in range(8) if image.getpixel((x, y))))
    return bytes(table)


def main() -> int:
    out = pathlib.Path(sys.argv[1])
    rom = pathlib.Path(VGABIOS).read_bytes()
    font16 = bytearray(rasterised_8x16())
    bios16 = rom_table(rom, 16)
    font16[0xE0 * 16:0xEF * 16] = bios16[0xE0 * 16:0xEF * 16]
    (out / "vga8x16.bin").write_bytes(bytes(font16))
    (out / "vga8x8.bin").write_bytes(rom_table(rom, 8))
    return 0


if __name__ == "__main__":
    sys.exit(main())
