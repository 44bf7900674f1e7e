#!/usr/bin/env python3
"""Writes the window's pictures as Windows resources from the XPM drawings they share with
the Qt window: the folder glyph as a 16-colour BMP, the application icon as a 16-colour
32 x 32 ICO whose mask is the XPM's "None" colour.

    ui/win32/pictures_from_xpm.py

Run it after changing ui/qt/folder.xpm or ui/qt/pellam.xpm; the Windows build's pictures
test checks that the committed files and the drawings agree.
"""
import pathlib
import re
import struct

HERE = pathlib.Path(__file__).resolve().parent
DRAWINGS = HERE.parent / "qt"

# The 16 colours of the standard VGA palette, in the order of Windows' 16-colour bitmaps.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    """The picture's rows as lists of palette indexes, None where the XPM says None."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', path.read_text())
    width, height, colours, per_pixel = map(int, strings[0].split()[:4])
    table = {}
    for entry in strings[1:1 + colours]:
        key, value = entry[:per_pixel], entry[per_pixel:].split()[-1]
        table[key] = None if value.lower() == "none" else PALETTE.index(int(value.lstrip("#"), 16))
    rows = strings[1 + colours:1 + colours + height]
    return [[table[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for row in rows]


def palette_bytes():
    return b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in PALETTE)


def packed_rows(rows, bits, value):
    """Bottom-up rows of bits-per-pixel values, each padded to four bytes."""
    out = b""
    for row in reversed(rows):
        number, count = 0, 0
        line = bytearray()
        for pixel in row:
            number = (number << bits) | value(pixel)
            count += bits
            if count == 8:
                line.append(number)
                number, count = 0, 0
        if count:
            line.append(number << (8 - count))
        line.extend(b"\0" * (-len(line) % 4))
        out += bytes(line)
    return out


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def write_bmp(rows, path):
    pixels = packed_rows(rows, 4, lambda p: p)
    header = info_header(len(rows[0]), len(rows), len(pixels)) + palette_bytes()
    offset = 14 + len(header)
    path.write_bytes(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels)


def write_ico(rows, path):
    width, height = len(rows[0]), len(rows)
    colours = packed_rows(rows, 4, lambda p: 0 if p is None else p)
    mask = packed_rows(rows, 1, lambda p: 1 if p is None else 0)
    # An icon's bitmap is as high as its colour and mask images together.
    image = info_header(width, 2 * height, len(colours) + len(mask)) + palette_bytes() + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22)
    path.write_bytes(directory + image)


if __name__ == "__main__":
    write_bmp(read_xpm(DRAWINGS / "folder.xpm"), HERE / "folder.bmp")
    write_ico(read_xpm(DRAWINGS / "pellam.xpm"), HERE / "pellam.ico")
