#!/usr/bin/python3
"""Writes the menu fixtures: tests/menus/fixtures/menus.rsrc and
examples/sampler/menus.rsrc (the same resources). Run from the repository
root:

    /usr/bin/python3 tools/make_menu_rsrc.py

and commit the script together with what it writes.

  ICON 257  32 x 32: the left half black (item icon 1)
  SICN 258  16 x 16: the top half black (item icon 2, command code 30)
  ICON 259  32 x 32: a diamond outline with a filled centre (the sampler's
            Show menu, item icon 3)
  MENU 300  "Custom" with items A, B, C, drawn by MDEF 300
  MENU 301  "Missing" naming MDEF 301, which no procedure is registered for
  MDEF 300  a placeholder: the code is the procedure the application
            registers for 'MDEF' 300
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon_rsrc import plane  # noqa: E402
from make_rsrc import fork, l, pstr, w  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def menu(menu_id, definition, title, items):
    out = w(menu_id, 0, 0) + l(definition << 16, 0xFFFFFFFF) + pstr(title)
    for item in items:
        out += pstr(item) + b"\0\0\0\0"
    return out + b"\0"


def diamond(x, y):
    distance = abs(x - 15.5) + abs(y - 15.5)
    return 13 <= distance <= 15 or distance <= 6


def main():
    resources = [
        ("ICON", 257, None, 0, plane(32, lambda x, y: x < 16)),
        ("SICN", 258, None, 0, plane(16, lambda x, y: y < 8)),
        ("ICON", 259, None, 0, plane(32, diamond)),
        ("MENU", 300, None, 0, menu(300, 300, "Custom", ["A", "B", "C"])),
        ("MENU", 301, None, 0, menu(301, 301, "Missing", ["A"])),
        ("MDEF", 300, None, 0, b"\x4E\x75"),
    ]
    data = fork(resources)
    for folder in (os.path.join("tests", "menus", "fixtures"), os.path.join("examples", "sampler")):
        out = os.path.join(ROOT, folder)
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "menus.rsrc"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
