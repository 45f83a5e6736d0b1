#!/usr/bin/python3
"""Draws the library's three built-in alert icons, 'ICON' 0 (stop), 1 (note)
and 2 (caution), and writes them as src/color/builtin_icons.inc: for each
icon a 32 x 32 one-bit image and its mask, 4 bytes per row, most significant
bit leftmost, 1 = black (image) or opaque (mask). Run from anywhere:

    /usr/bin/python3 tools/make_builtin_icons.py

and commit the script together with what it writes. Pass --show to print the
icons as text instead.

  stop     a black octagon with a white bar across it
  note     a speech balloon with its tail at the bottom left, holding an "i"
  caution  a triangle standing on its base, holding an "!"
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon_rsrc import plane  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "src", "color", "builtin_icons.inc")
SIZE = 32


def inside_polygon(points, x, y):
    """Even-odd test of the pixel centre (x + 0.5, y + 0.5)."""
    px, py = x + 0.5, y + 0.5
    inside = False
    for i, (x1, y1) in enumerate(points):
        x2, y2 = points[(i + 1) % len(points)]
        if (y1 > py) != (y2 > py):
            cross = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross:
                inside = not inside
    return inside


def on_edge(shape, x, y, width):
    """True for a pixel of the shape less than `width` pixels from its outside."""
    if not shape(x, y):
        return False
    for dy in range(-width, width + 1):
        for dx in range(-width, width + 1):
            if max(abs(dx), abs(dy)) < width + 1 and not shape(x + dx, y + dy):
                return True
    return False


def in_rect(left, top, right, bottom, x, y):
    return left <= x < right and top <= y < bottom


def stop():
    octagon = [(10, 1), (22, 1), (31, 10), (31, 22), (22, 31), (10, 31), (1, 22), (1, 10)]

    def shape(x, y):
        return inside_polygon(octagon, x, y)

    def black(x, y):
        return shape(x, y) and not in_rect(6, 13, 26, 19, x, y)

    return black, shape


def note():
    balloon = [(4, 2), (28, 2), (31, 5), (31, 19), (28, 22), (13, 22), (5, 30), (7, 22), (4, 22), (1, 19), (1, 5)]

    def shape(x, y):
        return inside_polygon(balloon, x, y)

    def black(x, y):
        letter = in_rect(15, 5, 18, 8, x, y) or in_rect(15, 10, 18, 19, x, y) or in_rect(13, 10, 15, 12, x, y) \
            or in_rect(13, 17, 20, 19, x, y)
        return shape(x, y) and (on_edge(shape, x, y, 2) or letter)

    return black, shape


def caution():
    triangle = [(16, 0), (31, 30), (1, 30)]

    def shape(x, y):
        return inside_polygon(triangle, x, y)

    def black(x, y):
        mark = in_rect(14, 11, 18, 21, x, y) or in_rect(14, 23, 18, 26, x, y)
        return shape(x, y) and (on_edge(shape, x, y, 2) or mark)

    return black, shape


def main():
    icons = [("stop", stop()), ("note", note()), ("caution", caution())]
    if "--show" in sys.argv:
        for name, (black, shape) in icons:
            print(name)
            for y in range(SIZE):
                print("".join("#" if black(x, y) else ("." if shape(x, y) else " ") for x in range(SIZE)))
        return
    lines = [
        "// Written by tools/make_builtin_icons.py: the stop, note and caution",
        "// icons, each a 32 x 32 one-bit image then its mask (4 bytes a row).",
    ]
    for name, (black, shape) in icons:
        data = plane(SIZE, black) + plane(SIZE, shape)
        lines.append("// " + name)
        lines.append("{")
        for i in range(0, len(data), 16):
            lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
        lines.append("},")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
