#!/usr/bin/env python3
"""Writes the art packs the archive bench browses, each as a folder and as a ZIP of it.

    make_bench_packs.py OUTDIR

  PACK256/ and PACK256.ZIP   256 ANSI files of about 40 KB (10 MB), each with a SAUCE record
  PACK50/  and PACK50.ZIP    50 MB of art in 5 folders of 50 files (1 MB of ANSI in BIG.ANS too)
  PACK50.7Z                  the same, solid, when 7-Zip is here

The art is coloured block rows of the kind real packs hold, so the ZIPs pack about as tightly as
real ones (deflate, level 6). The same bytes on every run, the 7z apart.
"""
import os
import random
import shutil
import subprocess
import sys
import zipfile

DATE = (1997, 3, 31, 14, 0, 0)


def sauce(title):
    record = bytearray(b"SAUCE00")
    record += title.encode("ascii").ljust(35, b" ")[:35]
    record += b"bench".ljust(20, b" ") + b"ZUL".ljust(20, b" ") + b"19970331"
    record += (0).to_bytes(4, "little") + bytes([1, 1]) + (80).to_bytes(2, "little")
    record += bytes(6) + bytes([0, 0]) + bytes(22)
    return b"\x1a" + bytes(record)


def art(seed, size):
    rnd = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        for _ in range(rnd.randrange(4, 12)):
            out += b"\x1b[%d;%dm" % (rnd.randrange(0, 2), 30 + rnd.randrange(8))
            out += bytes([rnd.choice(b"\xdb\xb2\xb1\xb0\xdc\xdf ")]) * rnd.randrange(1, 9)
        out += b"\r\n"
    return bytes(out[:size])


def write_pack(out, name, files):
    folder = os.path.join(out, name)
    shutil.rmtree(folder, ignore_errors=True)
    with zipfile.ZipFile(os.path.join(out, name + ".ZIP"), "w") as z:
        for path, data in files:
            target = os.path.join(folder, *path.split("/"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
            info = zipfile.ZipInfo(path, date_time=DATE)
            info.create_system = 0
            info.external_attr = 0x20
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data, compresslevel=6)
    return folder


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bench_packs.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    small = [("ART%03d.ANS" % i, art(i, 40 * 1024 - 129) + sauce("piece %d" % i)) for i in range(256)]
    write_pack(out, "PACK256", small)
    large = [("BIG.ANS", art("big", (1 << 20) - 129) + sauce("one megabyte"))]
    for d in range(5):
        for i in range(50):
            large.append(("DIR%d/ART%03d.ANS" % (d, i),
                          art(1000 * d + i, 200 * 1024 - 129) + sauce("piece %d.%d" % (d, i))))
    folder = write_pack(out, "PACK50", large)
    seven = shutil.which("7zz") or shutil.which("7z")
    if seven:
        target = os.path.abspath(os.path.join(out, "PACK50.7Z"))
        if os.path.exists(target):
            os.remove(target)
        subprocess.run([seven, "a", "-bd", "-bso0", "-ms=on", "-mx=1", target, "."], cwd=folder,
                       check=True)


if __name__ == "__main__":
    main()
