#!/usr/bin/env python3
"""Extract the 8x16 and 8x8 ROM fonts from Debian's vgabios image.

The tables are found by the glyph of 'A', whose rows are the same in every VGA ROM font.
"""
import pathlib
import sys

GLYPH_A = {16: bytes([0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0]),
           8: bytes([0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0])}


def main() -> int:
    rom = pathlib.Path(sys.argv[1]).read_bytes()
    out = pathlib.Path(sys.argv[2])
    for height, pattern in GLYPH_A.items():
        at = rom.find(pattern)
        if at < 0:
            sys.exit(f"no 8x{height} table found")
        start = at - 0x41 * height
        (out / f"vga8x{height}.bin").write_bytes(rom[start:start + 256 * height])
        print(f"8x{height}: offset {start}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
