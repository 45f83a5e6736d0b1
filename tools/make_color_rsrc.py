#!/usr/bin/python3
"""Writes tests/color/fixtures/colour.rsrc: colour tables, pixel patterns,
palettes and colour cursors and icons, well formed and damaged, for the
colour tests. Each damaged resource says what it breaks. Run from the
repository root:

    /usr/bin/python3 tools/make_color_rsrc.py

and commit the script together with what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_rsrc import bit_map, color_table, fork, l, rect, w  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "color", "fixtures")


def pixel_map(row_bytes, bottom, right, depth, table_offset):
    return (l(0) + w(0x8000 | row_bytes) + rect(0, 0, bottom, right) + w(0, 0) + l(0, 0x00480000, 0x00480000)
            + w(0, depth, 1, depth) + l(0, table_offset, 0))


def ppat(table_offset=None, data_offset=78):
    """An 8 x 8 pattern at 8 bits: header, pixel map, data, colour table."""
    data = bytes((x + y) % 3 for y in range(8) for x in range(8))
    table_at = 78 + len(data) if table_offset is None else table_offset
    header = w(1) + l(28, data_offset, 0) + w(-1 & 0xFFFF) + l(0) + bytes([0xAA, 0x55] * 4)
    table = color_table([(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF)])
    return header + pixel_map(8, 8, 8, 8, table_at) + data + table


def pltt(declared, colours):
    out = w(declared) + l(0) + w(0) + l(0, 0)
    for r, g, b in colours:
        out += w(r, g, b, 2, 0x1000, 0) + l(0)
    return out


def crsr(truncate=False):
    """16 x 16 at 2 bits: header (96), pixel map (50), data (64), table."""
    data = bytes(range(64))
    map_at, data_at = 96, 146
    table_at = data_at + len(data)
    header = (w(0x8001) + l(map_at, data_at, 0) + w(0) + l(0) + b"\x0f" * 32 + b"\xf0" * 32
              + w(7, 9) + l(0, 128))
    body = header + pixel_map(4, 16, 16, 2, table_at) + data
    body += color_table([(0xFFFF, 0xFFFF, 0xFFFF), (0xFFFF, 0, 0), (0, 0, 0xFFFF), (0, 0, 0)])
    return body[:120] if truncate else body


def cicn_bad_table():
    """A colour table count far past the resource's end."""
    return (pixel_map(2, 2, 8, 8, 0) + bit_map(2, 2) + bit_map(2, 2) + l(0) + b"\xAA" * 8
            + l(0) + w(0x8000, 0x7000))


def main():
    resources = [
        ("clut", 200, None, 0, color_table([(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF)])),
        # Claims 300 entries and holds 2: never read past the data, nor past 256.
        ("clut", 201, None, 0, l(7) + w(0, 299) + w(0, 1, 2, 3) + w(1, 4, 5, 6)),
        ("ppat", 128, None, 0, ppat()),
        # The colour table offset points past the end of the resource.
        ("ppat", 129, None, 0, ppat(table_offset=4000)),
        ("pltt", 128, None, 0, pltt(3, [(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF)])),
        # Claims 500 entries and holds 2.
        ("pltt", 129, None, 0, pltt(500, [(0x1111, 0x2222, 0x3333), (0x4444, 0x5555, 0x6666)])),
        ("crsr", 128, None, 0, crsr()),
        # Cut inside its pixel map.
        ("crsr", 129, None, 0, crsr(truncate=True)),
        ("cicn", 130, None, 0, cicn_bad_table()),
    ]
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "colour.rsrc"), "wb") as f:
        f.write(fork(resources))


if __name__ == "__main__":
    main()
