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
  MBAR 128  the sampler's bar: MENU 128 File, 129 Edit (Clear disabled),
            130 Show (bold, italic and underlined items, a mark, icon 3,
            the Sizes submenu MENU 200, a command key)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon_rsrc import plane  # noqa: E402
from make_rsrc import fork, l, pstr, w  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def menu(menu_id, definition, title, items, enable=0xFFFFFFFF):
    """items: texts, or (text, icon, key, mark, style) tuples."""
    out = w(menu_id, 0, 0) + l(definition << 16, enable) + pstr(title)
    for item in items:
        if isinstance(item, str):
            item = (item, 0, 0, 0, 0)
        text, icon, key, mark, style = item
        out += pstr(text) + bytes([icon, ord(key) if isinstance(key, str) else key, mark, style])
    return out + b"\0"


CHECK = 0x12
BOLD, ITALIC, UNDERLINE = 1, 2, 4


def sampler_menus():
    """The sampler's bar: File, Edit and Show, with the Sizes submenu."""
    return [
        ("MBAR", 128, None, 0, w(3, 128, 129, 130)),
        ("MENU", 128, None, 0, menu(128, 0, "File", [("New", 0, "N", 0, 0), ("Open\u2026", 0, "O", 0, 0), "-",
                                                      ("Quit", 0, "Q", 0, 0)])),
        ("MENU", 129, None, 0, menu(129, 0, "Edit", [("Undo", 0, "Z", 0, 0), "-", ("Cut", 0, "X", 0, 0),
                                                      ("Copy", 0, "C", 0, 0), ("Paste", 0, "V", 0, 0), "Clear"],
                                    enable=0xFFFFFFFF & ~(1 << 6))),
        ("MENU", 130, None, 0, menu(130, 0, "Show", [("Bold", 0, 0, 0, BOLD), ("Italic", 0, 0, 0, ITALIC),
                                                      ("Underlined", 0, 0, 0, UNDERLINE), ("Checked", 0, 0, CHECK, 0),
                                                      ("Icon", 3, 0, 0, 0), ("Sizes", 0, 0x1B, 200, 0),
                                                      ("Key", 0, "K", 0, 0)])),
        ("MENU", 200, None, 0, menu(200, 0, "Sizes", ["9 point", "10 point", ("12 point", 0, 0, CHECK, 0)])),
    ]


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
    ] + sampler_menus()
    data = fork(resources)
    for folder in (os.path.join("tests", "menus", "fixtures"), os.path.join("examples", "sampler")):
        out = os.path.join(ROOT, folder)
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "menus.rsrc"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
