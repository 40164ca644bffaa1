#!/usr/bin/env python3
"""Writes Tessaline's menu icons for the desktop's hicolor theme into
packaging/icons/: PNGs at the usual sizes and a scalable SVG.

They are the program's own icon, the sheet drawn as character art in
make_cursor.py (the picture of resources/tessaline.png), so the menu, the
window and the package show one picture. The art is 16x16: every PNG size is
a whole multiple of it, which keeps the lines sharp, and the SVG draws the
same cells as squares.
"""
import re
import sys
from pathlib import Path

from make_cursor import ICON, png_bytes

APP_ID = "io.github.tessaline.Tessaline"
ART_SIZE = 16
PNG_SIZES = (16, 32, 48, 64, 128, 256)
FILL = {"#": "#000000", ".": "#ffffff"}


def svg_text(art):
    """The art as an SVG of 16x16 units: a white sheet with the black cells
    on it, every run of black cells in a row one rectangle, and equal runs in
    the rows below joined into one taller rectangle."""
    assert all(cell in FILL for line in art for cell in line), "the art has no transparent cells"
    runs = []  # [x, y, width, height]
    for y, line in enumerate(art):
        for match in re.finditer(r"#+", line):
            x, width = match.start(), match.end() - match.start()
            above = next((r for r in runs if r[0] == x and r[2] == width and r[1] + r[3] == y), None)
            if above:
                above[3] += 1
            else:
                runs.append([x, y, width, 1])
    shapes = [f'  <rect width="{ART_SIZE}" height="{ART_SIZE}" fill="{FILL["."]}"/>']
    shapes += [
        f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{FILL["#"]}"/>'
        for x, y, w, h in runs
    ]
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{ART_SIZE}" height="{ART_SIZE}" '
        f'viewBox="0 0 {ART_SIZE} {ART_SIZE}" shape-rendering="crispEdges">\n'
        "  <title>Tessaline</title>\n" + "\n".join(shapes) + "\n</svg>\n"
    )


def main():
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "packaging" / "icons"
    for size in PNG_SIZES:
        folder = out / "hicolor" / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{APP_ID}.png").write_bytes(png_bytes(ICON, ART_SIZE, size // ART_SIZE))
    folder = out / "hicolor" / "scalable" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"{APP_ID}.svg").write_text(svg_text(ICON))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
