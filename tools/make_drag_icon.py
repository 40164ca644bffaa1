#!/usr/bin/env python3
"""Writes Tessaline's drag icon, resources/drag.ico: the pointer shown while
an entry of the file list is dragged to a new place. It shows a sheet of
paper between an up and a down arrow.

The picture is drawn as character art so that it can be edited as text:
'#' is the black outline, '.' is white, 'b' is blue, ' ' is transparent.
The file is a plain Windows icon: one 32x32 image, 32 bits a pixel, with its
AND mask (Qt's ico image plugin reads it).
"""
import struct
import sys
from pathlib import Path

PICTURE = [
    "               ##               ",
    "              #bb#              ",
    "             #bbbb#             ",
    "            #bbbbbb#            ",
    "           ####bb####           ",
    "              #bb#              ",
    "        ##############          ",
    "        #............##         ",
    "        #............#.#        ",
    "        #............#..#       ",
    "        #............####       ",
    "        #...bbbbbbbb....#       ",
    "        #...............#       ",
    "        #...bbbbbbbbbb..#       ",
    "        #...............#       ",
    "        #...bbbbbbbbb...#       ",
    "        #...............#       ",
    "        #...bbbbbbbbbb..#       ",
    "        #...............#       ",
    "        #...bbbbbbb.....#       ",
    "        #...............#       ",
    "        #...............#       ",
    "        #################       ",
    "              #bb#              ",
    "           ####bb####           ",
    "            #bbbbbb#            ",
    "             #bbbb#             ",
    "              #bb#              ",
    "               ##               ",
    "                                ",
    "                                ",
    "                                ",
]

COLOURS = {  # B, G, R, A
    "#": (0, 0, 0, 255),
    ".": (255, 255, 255, 255),
    "b": (200, 110, 30, 255),
    " ": (0, 0, 0, 0),
}


def icon_bytes(rows):
    size = len(rows)
    assert all(len(row) == size for row in rows), "the picture must be square"
    pixels = bytearray()
    for row in reversed(rows):  # a bitmap is stored bottom-up
        for cell in row:
            pixels += bytes(COLOURS[cell])
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, cell in enumerate(row):
            if cell == " ":  # transparent: set in the AND mask
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                        len(image), 6 + 16)
    return directory + entry + image


def main():
    root = Path(__file__).resolve().parent.parent
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources" / "drag.ico"
    target.write_bytes(icon_bytes(PICTURE))
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
