#!/usr/bin/env python3
"""Writes Tessaline's drag icon, resources/drag.ico: the pointer shown while
an entry of the file list is dragged to a new place. It shows a sheet of
paper between an up and a down arrow.

The picture is drawn as character art so that it can be edited as text:
'#' is the black outline, '.' is white, 'b' is blue, ' ' is transparent.
The file is a plain Windows icon: one 32x32 image, 32 bits a pixel, with its
AND mask (Qt's ico image plugin reads it).
"""
import sys
from pathlib import Path

from make_cursor import icon_file_bytes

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

COLOURS = {  # R, G, B, A
    "#": (0, 0, 0, 255),
    ".": (255, 255, 255, 255),
    "b": (30, 110, 200, 255),
    " ": (0, 0, 0, 0),
}


def icon_bytes(picture):
    return icon_file_bytes([[COLOURS[cell] for cell in row] for row in picture])


def main():
    root = Path(__file__).resolve().parent.parent
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources" / "drag.ico"
    target.write_bytes(icon_bytes(PICTURE))
    print(f"wrote {target}")


if __name__ == "__main__":
    main()
