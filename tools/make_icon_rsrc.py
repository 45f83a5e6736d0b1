#!/usr/bin/python3
"""Writes the icon families the offscreen tests draw,
tests/color_offscreen/fixtures/icons.rsrc. Run from anywhere:

    /usr/bin/python3 tools/make_icon_rsrc.py

and commit the script together with what it writes. With --sampler OUT it
writes the sample application's icons to OUT instead (the build does this;
the file is not committed):

  ICN#/ics# 128 with icl8/ics8 128  a house under a blue sky, opaque
  ICN#/ics# 129 with icl8/ics8 129  a red ball, masked to its round shape
  CURS 128                          a small target, hot spot at its centre

The test fixture holds:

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


def cube(red, green, blue):
    """The standard 256-colour table's index of a colour-cube entry, each
    component a level 0 (none) to 5 (full)."""
    return 36 * (5 - red) + 6 * (5 - green) + (5 - blue)


def house(size):
    """Eight-bit pixels and the one-bit image of the house at `size`."""
    scale = size / 32.0

    def colour(x, y):
        u, v = x / scale, y / scale
        if 11 <= u < 17 and 20 <= v < 29:
            return cube(2, 1, 0)            # the door, brown
        if 6 <= u < 26 and 15 <= v < 29:
            return cube(5, 1, 1)            # the walls, red
        if v >= 3 and v < 15 and abs(u - 16) <= (v - 3) * 10 / 12 + 1:
            return cube(1, 1, 1)            # the roof, dark gray
        if v >= 29:
            return cube(1, 4, 1)            # the grass, green
        return cube(3, 4, 5)                # the sky, light blue

    pixels = bytes(colour(x, y) for y in range(size) for x in range(size))
    image = plane(size, lambda x, y: colour(x, y) not in (cube(3, 4, 5), cube(1, 4, 1)))
    return pixels, image + plane(size, lambda x, y: True)


def ball(size):
    """Eight-bit pixels, image and round mask of the ball at `size`."""
    centre = size / 2.0
    radius = size / 2.0 - 0.5

    def inside(x, y):
        return (x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2 <= radius * radius

    def colour(x, y):
        if not inside(x, y):
            return 0
        # Lit from the top left: lighter reds towards the light.
        light = ((x + 0.5 - centre * 0.6) ** 2 + (y + 0.5 - centre * 0.6) ** 2) ** 0.5 / (2 * radius)
        shade = max(0, min(4, int(light * 6)))
        return [cube(5, 4, 4), cube(5, 2, 2), cube(5, 0, 0), cube(4, 0, 0), cube(3, 0, 0)][shade]

    pixels = bytes(colour(x, y) for y in range(size) for x in range(size))
    image = plane(size, inside)
    return pixels, image + plane(size, inside)


def target_cursor():
    data = plane(16, lambda x, y: (x == 7 and y != 7) or (y == 7 and x != 7) or
                 abs(((x - 7) ** 2 + (y - 7) ** 2) ** 0.5 - 5) < 0.6)
    mask = plane(16, lambda x, y: ((x - 7) ** 2 + (y - 7) ** 2) ** 0.5 < 6.6 or x == 7 or y == 7)
    return data + mask + w(7, 7)


def sampler_resources():
    big_house, small_house = house(32), house(16)
    big_ball, small_ball = ball(32), ball(16)
    return [
        ("ICN#", 128, None, 0, big_house[1]),
        ("ICN#", 129, None, 0, big_ball[1]),
        ("ics#", 128, None, 0, small_house[1]),
        ("ics#", 129, None, 0, small_ball[1]),
        ("icl8", 128, None, 0, big_house[0]),
        ("icl8", 129, None, 0, big_ball[0]),
        ("ics8", 128, None, 0, small_house[0]),
        ("ics8", 129, None, 0, small_ball[0]),
        ("CURS", 128, None, 0, target_cursor()),
    ]


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--sampler":
        os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
        with open(sys.argv[2], "wb") as f:
            f.write(fork(sampler_resources()))
        return
    resources = [
        ("ICN#", 128, None, 0, plane(32, lambda x, y: x < 16 and y < 16) + plane(32, lambda x, y: True)),
        ("ICN#", 129, None, 0, plane(32, lambda x, y: True) + plane(32, lambda x, y: y < 16)),
        ("ics#", 128, None, 0, plane(16, lambda x, y: x < 8) + plane(16, lambda x, y: True)),
        ("ics#", 130, None, 0, b"\xFF" * 40),
        ("icl8", 129, None, 0, b"\xFF" * 1024),
        ("CURS", 128, None, 0, curs()),
    ]
    out = os.path.join(ROOT, "tests", "color_offscreen", "fixtures")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "icons.rsrc"), "wb") as f:
        f.write(fork(resources))


if __name__ == "__main__":
    main()
