#!/usr/bin/env python3
"""Writes a Windows icon file that holds the given PNG pictures as they are
(an .ico entry may be a whole PNG file), one entry for each, smallest first.
    make-ico.py OUT.ico PICTURE.png...
Each picture must be square and at most 256 pixels wide."""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make-ico: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        sys.exit(f"make-ico: {name} is {width}x{height}, not square up to 256")
    return width


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as file:
            data = file.read()
        pictures.append((png_size(data, name), data))
    pictures.sort(key=lambda picture: picture[0])
    # ICONDIR, then one ICONDIRENTRY a picture, then the pictures.
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for size, data in pictures:
        # A width or height of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(header + entries + b"".join(data for _, data in pictures))


main()
