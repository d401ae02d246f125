#!/usr/bin/env python3
"""Writes the archives the archive backend's tests read, into a directory.

    make_archives.py OUTDIR

Well-made and hostile ones of every format the backend reads. ZIP, LHA, RAR and RAR5 are written
byte by byte here (so that a test can hold any header it needs: encryption flags, methods nobody
should have, names that lead elsewhere); tar by Python's tarfile; 7z by 7-Zip (7zz), when present.
Everything but the 7z files comes out the same on every run.
"""
import bz2
import gzip
import io
import lzma
import os
import shutil
import struct
import subprocess
import sys
import tarfile
import zlib

# 1996-10-31 23:58:00 as DOS packs it: the date in the high word, the time in the low.
DOS_DATE = ((1996 - 1980) << 9) | (10 << 5) | 31
DOS_TIME = (23 << 11) | (58 << 5) | 0
DOS_STAMP = DOS_DATE << 16 | DOS_TIME
UNIX_STAMP = 846806280  # the same moment in UTC, for tar and 7z


def art(name, size=600):
    """An ANSI-like file of size bytes, different for each name, with a SAUCE-looking tail."""
    body = bytearray()
    seed = zlib.crc32(name.encode())
    while len(body) < size:
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        body += b"\x1b[1;%dm\xdb\xb2\xb1\xb0" % (30 + seed % 8)
    return bytes(body[:size])


# ---- ZIP ------------------------------------------------------------------------------------------
def zip_bytes(entries):
    """entries: (name bytes, data, method, flags, stored bytes or None, declared size or None)."""
    out = bytearray()
    central = bytearray()
    for name, data, method, flags, stored, declared in entries:
        if stored is None:
            if method == 8:
                packer = zlib.compressobj(9, zlib.DEFLATED, -15)
                stored = packer.compress(data) + packer.flush()
            else:
                stored = data
        size = len(data) if declared is None else declared
        crc = zlib.crc32(data)
        offset = len(out)
        out += struct.pack("<IHHHIIIIHH", 0x04034B50, 20, flags, method, DOS_STAMP, crc,
                           len(stored), size, len(name), 0) + name + stored
        central += struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 20, 20, flags, method, DOS_STAMP,
                               crc, len(stored), size, len(name), 0, 0, 0, 0,
                               0x10 if name.endswith(b"/") else 0x20, offset) + name
    count = len(entries)
    end = b""
    if count > 0xFFFF:
        # ZIP64: the counts in the record of their own, the classic one saying to look there.
        zip64_at = len(out) + len(central)
        end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, len(central),
                          len(out))
        end += struct.pack("<IIQI", 0x07064B50, 0, zip64_at, 1)
        count = 0xFFFF
    end += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(out), 0)
    return bytes(out + central + end)


def plain(name, data, method=8):
    return (name, data, method, 0, None, None)


PACK = [("ZULLOGO.ANS", 1570), ("NEON.ANS", 2992), ("art/deep/FIRE.ANS", 7280),
        ("art/ICE.ANS", 900), ("readme.txt", 100)]


def pack_zip():
    entries = [(b"art/", b"", 0, 0, None, None)]
    entries += [plain(name.encode(), art(name, size)) for name, size in PACK]
    return zip_bytes(entries)


def hostile_names_zip():
    names = [b"../../EVIL.ANS", b"/abs/ABS.ANS", b"C:\\DRIVE.ANS", b"back\\SLASH.ANS",
             b"ctl\x01\x1b.ans", b"x" * 300 + b".ans", b"DUP.ANS", b"DUP.ANS", b"longname1.ans",
             b"longname2.ans", b"A", b"A/B.ANS", b"./DOT/./X.ANS", b"..", b"/"]
    return zip_bytes([plain(name, art(name.decode("latin-1"), 100)) for name in names])


def bad_entries_zip():
    good = art("GOOD.ANS", 300)
    zeros = bytes(40 << 20)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    bomb = packer.compress(zeros) + packer.flush()
    return zip_bytes([
        plain(b"GOOD.ANS", good),
        # traditional PKWARE encryption: the flag, and bytes nobody can read without the password
        (b"SECRET.ANS", good, 0, 1, bytes(12) + good, None),
        # imploded (PKZIP 1.x), a method libarchive does not have
        (b"IMPLODE.ANS", good, 6, 0, good, None),
        # deflate data that is not
        (b"BROKEN.ANS", good, 8, 0, b"\xff" * 64, None),
        # 40 MB of zeros: too large to open, though small packed
        (b"BOMB.ANS", zeros, 8, 0, bomb, None),
        # the same bytes claiming to unpack to 100
        (b"LIAR.ANS", zeros, 8, 0, bomb, 100),
    ])


def many_zip(count):
    # Stored, empty entries: the listing's bound, not the data, is what is tried.
    return zip_bytes([(b"F%06d.ANS" % i, b"", 0, 0, None, None) for i in range(count)])


# ---- LHA (level 0 and level 2 headers, stored and -lh1- entries) ---------------------------------
def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def lha_level0(name, data, method=b"-lh0-", stored=None):
    stored = data if stored is None else stored
    body = method + struct.pack("<IIIBBB", len(stored), len(data), DOS_STAMP, 0x20, 0, len(name))
    body += name + struct.pack("<H", crc16(data))
    return bytes([len(body), sum(body) & 0xFF]) + body + stored


def lha_level2(name, data, method=b"-lh0-"):
    # level 2: the whole header's size first; after the fixed part a chain of extended headers
    # (type, data, then the size of the next one): the header's own CRC-16 (taken with its field
    # zero) and the file name.
    fixed = struct.pack("<5sIIIBBHB", method, len(data), len(data), UNIX_STAMP, 0x20, 2,
                        crc16(data), ord("U"))
    chain = struct.pack("<H", 5) + b"\x00" + b"\x00\x00" + struct.pack("<H", 3 + len(name))
    chain += b"\x01" + name + struct.pack("<H", 0)
    header = bytearray(struct.pack("<H", 2 + len(fixed) + len(chain)) + fixed + chain)
    crc_at = 2 + len(fixed) + 2 + 1
    header[crc_at:crc_at + 2] = struct.pack("<H", crc16(bytes(header)))
    return bytes(header) + data


def lha_archive():
    out = lha_level0(b"ZULLOGO.ANS", art("ZULLOGO.ANS", 700))
    out += lha_level0(b"ART\\NEON.ANS", art("NEON.ANS", 500))
    out += lha_level0(b"OLD.ANS", art("OLD.ANS", 300), method=b"-lh1-",
                      stored=b"\x00" * 40)
    out += lha_level2(b"LEVEL2.ANS", art("LEVEL2.ANS", 400))
    return out + b"\x00"


# ---- RAR 4 and RAR 5, stored entries ------------------------------------------------------------
def rar4_block(head_type, flags, body):
    header = struct.pack("<BHH", head_type, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(header) & 0xFFFF) + header


def rar4_file(name, data, method=0x30, stored=None):
    stored = data if stored is None else stored
    body = struct.pack("<IIBIIBBHI", len(stored), len(data), 0, zlib.crc32(data), DOS_STAMP, 20,
                       method, len(name), 0x20) + name
    return rar4_block(0x74, 0x8000, body) + stored


def rar4_archive():
    out = b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0, bytes(6))
    out += rar4_file(b"RAR4.ANS", art("RAR4.ANS", 800))
    out += rar4_file(b"SUB\\DEEP.ANS", art("DEEP.ANS", 200))
    out += rar4_file(b"PACKED.ANS", art("PACKED.ANS", 300), method=0x33, stored=b"\x55" * 50)
    return out + rar4_block(0x7B, 0x4000, b"")


def vint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def rar5_block(fields):
    size = vint(len(fields))
    return struct.pack("<I", zlib.crc32(size + fields)) + size + fields


def rar5_file(name, data):
    fields = vint(2) + vint(0x02) + vint(len(data))  # type file, with a data area
    fields += vint(0x06) + vint(len(data)) + vint(0x20)  # mtime and CRC present; attributes
    fields += struct.pack("<II", UNIX_STAMP, zlib.crc32(data))
    fields += vint(0) + vint(0) + vint(len(name)) + name  # stored; Windows; the name
    return rar5_block(fields) + data


def rar5_archive():
    out = b"Rar!\x1a\x07\x01\x00" + rar5_block(vint(1) + vint(0) + vint(0))
    out += rar5_file(b"RAR5.ANS", art("RAR5.ANS", 900))
    out += rar5_file(b"dir/INNER.ANS", art("INNER.ANS", 250))
    return out + rar5_block(vint(5) + vint(0) + vint(0))


# ---- tar ------------------------------------------------------------------------------------------
def tar_bytes(members):
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name, data, kind in members:
            info = tarfile.TarInfo(name)
            info.mtime = UNIX_STAMP
            info.type = kind
            if kind == tarfile.SYMTYPE or kind == tarfile.LNKTYPE:
                info.linkname = "TAR.ANS"
            if kind == tarfile.REGTYPE:
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data))
            else:
                tar.addfile(info)
    return buffer.getvalue()


def tar_archive():
    return tar_bytes([("TAR.ANS", art("TAR.ANS", 1000), tarfile.REGTYPE),
                      ("sub", b"", tarfile.DIRTYPE),
                      ("sub/IN.ANS", art("IN.ANS", 3000), tarfile.REGTYPE),
                      ("LINK.ANS", b"", tarfile.SYMTYPE),
                      ("HARD.ANS", b"", tarfile.LNKTYPE),
                      ("FIFO", b"", tarfile.FIFOTYPE),
                      ("../UP.ANS", art("UP.ANS", 10), tarfile.REGTYPE)])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_archives.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("pack.zip", pack_zip())
    # What pack.zip holds, as plain files to compare with.
    for name, size in PACK:
        os.makedirs(os.path.join(out, "expected", os.path.dirname(name)), exist_ok=True)
        write(os.path.join("expected", name), art(name, size))
    write("names.zip", hostile_names_zip())
    write("bad.zip", bad_entries_zip())
    write("many.zip", many_zip(100000))
    # Five entries of 8 MB each: more than the 32 MB kept for reuse.
    big = [("BIG%d.ANS" % i, bytes([0x41 + i]) * (8 << 20), tarfile.REGTYPE) for i in range(5)]
    write("big.zip", zip_bytes([plain(name.encode(), data) for name, data, _ in big]))
    write("big.txz", lzma.compress(tar_bytes(big), preset=0))
    write("empty.zip", zip_bytes([]))
    write("truncated.zip", pack_zip()[:len(pack_zip()) // 2])
    write("fake.zip", b"PK\x03\x04" + art("FAKE.ANS", 500))
    write("pack.lzh", lha_archive())
    write("pack.rar", rar4_archive())
    write("pack5.rar", rar5_archive())
    tar = tar_archive()
    write("pack.tar", tar)
    write("pack.tgz", gzip.compress(tar, mtime=0))
    write("pack.tbz", bz2.compress(tar))
    write("pack.txz", lzma.compress(tar))
    write("truncated.tgz", gzip.compress(tar, mtime=0)[:140])
    write("art.ans.gz", gzip.compress(art("PLAIN.ANS", 2000), mtime=0))
    write("tarbomb.tgz", gzip.compress(tar_bytes([("ZERO.ANS", bytes(40 << 20), tarfile.REGTYPE)]),
                                       compresslevel=1, mtime=0))

    # 7z: a solid pack of 20 files and one with encrypted entries, when 7-Zip is here.
    seven = shutil.which("7zz") or shutil.which("7z")
    if seven:
        source = os.path.join(out, "7z-source")
        shutil.rmtree(source, ignore_errors=True)
        shutil.rmtree(os.path.join(out, "expected7z"), ignore_errors=True)
        os.makedirs(os.path.join(source, "sub"), exist_ok=True)
        names = ["S%02d.ANS" % i for i in range(19)] + ["sub/DEEP.ANS"]
        for name in names:
            path = os.path.join(source, name)
            with open(path, "wb") as f:
                f.write(art(name, 2000))
            os.utime(path, (UNIX_STAMP, UNIX_STAMP))
        for archive, extra in (("solid.7z", ["-ms=on"]), ("secret.7z", ["-pzul", "-mhe=off"])):
            target = os.path.abspath(os.path.join(out, archive))
            if os.path.exists(target):
                os.remove(target)
            subprocess.run([seven, "a", "-bd", "-bso0", "-mtm=on"] + extra + [target] + names,
                           cwd=source, check=True)
        os.rename(source, os.path.join(out, "expected7z"))


if __name__ == "__main__":
    main()
