#!/usr/bin/python3
"""Writes the icon families the offscreen tests and the sampler's offscreen
screen draw: tests/color_offscreen/fixtures/icons.rsrc and
examples/sampler/offscreen.rsrc (the same resources). Run from the
repository root:

    /usr/bin/python3 tools/make_icon_rsrc.py

and commit the script together with what it writes.

  ICN# 128  32 x 32: the top-left quadrant black, an opaque mask
  ics# 128  16 x 16: the left half black, an opaque mask
  ICN# 129  32 x 32 with icl8 129 (every pixel index 255, black): the mask
            covers the top half only
  ics# 130  cut short: 40 bytes, less than an image and its mask
  CURS 128  a 16 x 16 square outline, hot spot (3, 5)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_rsrc import fork, w  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def plane(size, black):
    """One-bit rows of `size` pixels; black(x, y) says which are set."""
    out = b""
    for y in range(size):
        row = 0
        for x in range(size):
            if black(x, y):
                row |= 1 << (size - 1 - x)
        out += row.to_bytes(size // 8, "big")
    return out


def curs():
    data = plane(16, lambda x, y: x in (0, 15) or y in (0, 15))
    mask = plane(16, lambda x, y: True)
    return data + mask + w(3, 5)


def main():
    resources = [
        ("ICN#", 128, None, 0, plane(32, lambda x, y: x < 16 and y < 16) + plane(32, lambda x, y: True)),
        ("ICN#", 129, None, 0, plane(32, lambda x, y: True) + plane(32, lambda x, y: y < 16)),
        ("ics#", 128, None, 0, plane(16, lambda x, y: x < 8) + plane(16, lambda x, y: True)),
        ("ics#", 130, None, 0, b"\xFF" * 40),
        ("icl8", 129, None, 0, b"\xFF" * 1024),
        ("CURS", 128, None, 0, curs()),
    ]
    data = fork(resources)
    for folder in (os.path.join("tests", "color_offscreen", "fixtures"), os.path.join("examples", "sampler")):
        out = os.path.join(ROOT, folder)
        os.makedirs(out, exist_ok=True)
        name = "icons.rsrc" if folder.startswith("tests") else "offscreen.rsrc"
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
