#!/usr/bin/python3
"""Draws the bitmaps of the frames the library paints itself (the close,
zoom and restore boxes of library-drawn title bars, up and pressed, in the
plain, "3D", "Mono" and "Mono3D" looks, plus the size box and the menu
check mark) and writes them as the library's built-in image table,
src/windows/frame_bitmaps_data.cpp. Run from the repository root:

    /usr/bin/python3 tools/make_frame_bitmaps.py

and commit the script together with what it writes. Every image is drawn
here from a few shapes; each pixel is one of four greys (palette below).
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "src", "windows", "frame_bitmaps_data.cpp")

SIDE = 12  # a box's inside under a title bar of 13 pixels (an 11-pixel system font)
BLACK, WHITE, LIGHT, DARK = 0, 1, 2, 3
PALETTE = [(0x00, 0x00, 0x00), (0xFF, 0xFF, 0xFF), (0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80)]


class Image:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, l, t, r, b, c):
        """Fills [l, r) x [t, b)."""
        for y in range(t, b):
            for x in range(l, r):
                self.set(x, y, c)

    def frame(self, l, t, r, b, c):
        for x in range(l, r):
            self.set(x, t, c)
            self.set(x, b - 1, c)
        for y in range(t, b):
            self.set(l, y, c)
            self.set(r - 1, y, c)

    def mapped(self, table):
        out = Image(self.width, self.height, 0)
        out.px = [[table[c] for c in row] for row in self.px]
        return out


# ---- The plain look: a square on a grey face, inverted while pressed --------

def plain_face():
    img = Image(SIDE, SIDE, LIGHT)
    img.rect(2, 2, SIDE - 2, SIDE - 2, WHITE)
    img.frame(2, 2, SIDE - 2, SIDE - 2, BLACK)
    return img


def pressed(img):
    """The pressed look: the inside of the square inverted."""
    for y in range(3, SIDE - 3):
        for x in range(3, SIDE - 3):
            img.px[y][x] = BLACK if img.px[y][x] == WHITE else WHITE
    return img


def plain_close_up():
    return plain_face()


def plain_zoom_up():
    img = plain_face()
    img.frame(2, 2, 7, 7, BLACK)  # the small window in the corner
    return img


def plain_restore_up():
    img = plain_face()
    img.frame(5, 5, SIDE - 2, SIDE - 2, BLACK)  # the small window the other way
    img.frame(2, 2, 7, 7, BLACK)
    return img


# ---- The three-dimensional look: a raised button with a glyph ---------------

def raised(pressed):
    """A button face; pressed, its edges turn inward."""
    img = Image(SIDE, SIDE, LIGHT)
    last = SIDE - 1
    if pressed:
        img.rect(0, 0, SIDE, 1, BLACK)
        img.rect(0, 0, 1, SIDE, BLACK)
        img.rect(1, 1, last, 2, DARK)
        img.rect(1, 1, 2, last, DARK)
        img.rect(0, last, SIDE, SIDE, WHITE)
        img.rect(last, 0, SIDE, SIDE, WHITE)
    else:
        img.rect(0, 0, SIDE, 1, WHITE)
        img.rect(0, 0, 1, SIDE, WHITE)
        img.rect(1, last - 1, last, last, DARK)
        img.rect(last - 1, 1, last, last, DARK)
        img.rect(0, last, SIDE, SIDE, BLACK)
        img.rect(last, 0, SIDE, SIDE, BLACK)
    return img


def glyph_close(img, d):
    for i in range(6):
        for w in (0, 1):
            img.set(2 + i + w + d, 3 + i + d, BLACK)
            img.set(7 - i + w + d, 3 + i + d, BLACK)


def glyph_zoom(img, d):
    img.frame(2 + d, 2 + d, 9 + d, 9 + d, BLACK)
    img.rect(2 + d, 3 + d, 9 + d, 4 + d, BLACK)  # the title bar of the glyph


def glyph_restore(img, d):
    img.frame(4 + d, 2 + d, 9 + d, 7 + d, BLACK)
    img.rect(4 + d, 3 + d, 9 + d, 4 + d, BLACK)
    img.rect(2 + d, 4 + d, 7 + d, 9 + d, LIGHT)
    img.frame(2 + d, 4 + d, 7 + d, 9 + d, BLACK)
    img.rect(2 + d, 5 + d, 7 + d, 6 + d, BLACK)


def threed(glyph, pressed):
    img = raised(pressed)
    glyph(img, 1 if pressed else 0)
    return img


# ---- The other images ------------------------------------------------------------

def size_box():
    img = Image(SIDE, SIDE, LIGHT)
    for k in (3, 7, 11):
        for i in range(k + 1):
            img.set(SIDE - 1 - k + i, SIDE - 1 - i, WHITE)
            img.set(SIDE - k + i, SIDE - 1 - i, DARK)
    return img


def check_mark():
    img = Image(8, 8, WHITE)
    for x, y in ((1, 4), (2, 5), (3, 6), (4, 5), (5, 4), (6, 3), (7, 2)):
        img.set(x, y, BLACK)
        img.set(x, y - 1, BLACK)
    return img


MONO = {BLACK: BLACK, WHITE: WHITE, LIGHT: WHITE, DARK: BLACK}


def images():
    plain = {
        "CloseButtonUp": plain_close_up(),
        "CloseButtonDn": pressed(plain_close_up()),
        "ZoomButtonUp": plain_zoom_up(),
        "ZoomButtonDn": pressed(plain_zoom_up()),
        "RestoreButtonUp": plain_restore_up(),
        "RestoreButtonDn": pressed(plain_restore_up()),
    }
    three = {
        "CloseButtonUp": threed(glyph_close, False),
        "CloseButtonDn": threed(glyph_close, True),
        "ZoomButtonUp": threed(glyph_zoom, False),
        "ZoomButtonDn": threed(glyph_zoom, True),
        "RestoreButtonUp": threed(glyph_restore, False),
        "RestoreButtonDn": threed(glyph_restore, True),
    }
    out = []
    for name, img in plain.items():
        out.append((name, img))
    for name, img in three.items():
        out.append((name + "3D", img))
    for name, img in plain.items():
        out.append((name + "Mono", img.mapped(MONO)))
    for name, img in three.items():
        out.append((name + "Mono3D", img.mapped(MONO)))
    out.append(("SizeBox", size_box()))
    out.append(("CheckMark", check_mark()))
    return out


def main():
    lines = [
        "// Written by tools/make_frame_bitmaps.py: do not edit, run the script.",
        '#include "windows/frame_bitmaps.h"',
        "",
        "namespace tbx {",
        "namespace {",
        "",
    ]
    table = []
    for index, (name, img) in enumerate(images()):
        lines.append("// %s" % name)
        lines.append("constexpr uint8_t kPixels%d[] = {" % index)
        for row in img.px:
            lines.append("    " + ", ".join(str(c) for c in row) + ",")
        lines.append("};")
        table.append('    {"%s", %d, %d, kPixels%d},' % (name, img.width, img.height, index))
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    lines.append("const FrameImageColour kFrameImagePalette[kFrameImagePaletteSize] = {")
    for r, g, b in PALETTE:
        lines.append("    {0x%02X, 0x%02X, 0x%02X}," % (r, g, b))
    lines.append("};")
    lines.append("")
    lines.append("const FrameImage kFrameImages[] = {")
    lines.extend(table)
    lines.append("};")
    lines.append("const int kFrameImageCount = %d;" % len(table))
    lines.append("")
    lines.append("}  // namespace tbx")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
