#!/usr/bin/env python3
"""Writes Tessaline's own pointer files: HAND-M.CUR (a pointing hand, hot spot
at the fingertip) and the program icon tessaline.png, into resources/.

The pictures are drawn here as character art so that they can be edited as
text: '#' is the black outline, '.' is white, ' ' is transparent.
"""
import struct
import sys
import zlib
from pathlib import Path

HAND = [
    "      ##                        ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..#                       ",
    "     #..###                     ",
    "     #..#..###                  ",
    "     #..#..#..##                ",
    "     #..#..#..#.#               ",
    " ### #..#..#..#..#              ",
    " #..##........#..#              ",
    " #...#...........#              ",
    "  #..#...........#              ",
    "   #.............#              ",
    "   #.............#              ",
    "    #...........#               ",
    "    #...........#               ",
    "     #.........#                ",
    "     #.........#                ",
    "      #.......#                 ",
    "      #.......#                 ",
    "      #########                 ",
]
HOT_SPOT = (6, 0)  # the fingertip

ICON = [
    "################",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#.####.####.##.#",
    "#..............#",
    "#..............#",
    "################",
]


def pixels(art, size):
    """Rows of (r, g, b, a) top to bottom, padded to size x size."""
    rows = []
    for y in range(size):
        line = art[y] if y < len(art) else ""
        row = []
        for x in range(size):
            ch = line[x] if x < len(line) else " "
            if ch == "#":
                row.append((0, 0, 0, 255))
            elif ch == ".":
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_file_bytes(rows, hot_spot=None):
    """A Windows icon (.ico) or, given a hot spot, cursor (.cur) file of one
    square image: rows of (r, g, b, a) top to bottom, 32 bits a pixel, with
    the AND mask that marks the transparent pixels."""
    size = len(rows)
    assert all(len(row) == size for row in rows), "the picture must be square"
    xor = b"".join(
        bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row
    )  # a bitmap is stored bottom-up
    mask_row_bytes = ((size + 31) // 32) * 4
    and_mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + bytes(and_mask)
    # The directory entry keeps planes and bit count for an icon, the hot
    # spot for a cursor.
    kind, first, second = (1, 1, 32) if hot_spot is None else (2, hot_spot[0], hot_spot[1])
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, first, second,
                        len(image), 6 + 16)
    return directory + entry + image


def png_bytes(art, size, scale):
    rows = pixels(art, size)
    raw = bytearray()
    for row in rows:
        for _ in range(scale):
            raw.append(0)
            for px in row:
                for _ in range(scale):
                    raw += bytes(px)
    side = size * scale

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    out.mkdir(parents=True, exist_ok=True)
    (out / "HAND-M.CUR").write_bytes(icon_file_bytes(pixels(HAND, 32), HOT_SPOT))
    (out / "tessaline.png").write_bytes(png_bytes(ICON, 16, 4))


if __name__ == "__main__":
    main()
