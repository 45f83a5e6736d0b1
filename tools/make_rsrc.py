#!/usr/bin/python3
"""Writes the resource-file fixtures of tests/resources/fixtures/.

A small resource-fork writer: each fixture is a list of resources (type, ID,
name, attributes, data) laid out as the Resource Manager reads them. The data
of the typed resources is built field by field below so that every count and
offset in it is consistent. Run from the repository root:

    /usr/bin/python3 tools/make_rsrc.py

and commit the script together with what it writes.
"""
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "resources", "fixtures")


def w(*values):
    return b"".join(struct.pack(">h" if v < 0x8000 else ">H", v) for v in values)


def l(*values):
    return b"".join(struct.pack(">I", v & 0xFFFFFFFF) for v in values)


def rect(top, left, bottom, right):
    return w(top, left, bottom, right)


def pstr(text):
    raw = text.encode("mac_roman")
    return bytes([len(raw)]) + raw


def fork(resources, gap=0, header_tail=b"", type_list_offset=28):
    """resources: (type, id, name or None, attributes, data) in map order."""
    types = []
    for rtype, *_ in resources:
        if rtype not in types:
            types.append(rtype)
    data = b""
    names = b""
    refs_by_type = {t: [] for t in types}
    for rtype, rid, name, attrs, payload in resources:
        name_offset = -1
        if name is not None:
            name_offset = len(names)
            names += pstr(name)
        refs_by_type[rtype].append(struct.pack(">hhI", rid, name_offset, (attrs << 24) | len(data)) + l(0))
        data += l(len(payload)) + payload
    type_list = w((len(types) - 1) & 0xFFFF)
    ref_lists = b""
    ref_offset = 2 + 8 * len(types)
    for t in types:
        type_list += t.encode("mac_roman") + w(len(refs_by_type[t]) - 1 & 0xFFFF, ref_offset + len(ref_lists))
        ref_lists += b"".join(refs_by_type[t])
    pad = b"\0" * (type_list_offset - 28)
    name_list_offset = type_list_offset + len(type_list) + len(ref_lists)
    map_length = name_list_offset + len(names)
    map_offset = 256 + len(data) + gap
    header = l(256, map_offset, len(data), map_length)
    body = (header + header_tail).ljust(256, b"\0")
    resource_map = header + b"\0" * 8 + w(type_list_offset, name_list_offset) + pad + type_list + ref_lists + names
    return body + data + b"\0" * gap + resource_map


# ---- One resource of every type whose data the library converts -----------

def pixel_map(bounds_bottom=2, row_bytes=0x8002, table=0):
    return (l(0) + w(row_bytes) + rect(0, 0, bounds_bottom, 8) + w(0, 0) + l(0x00480000, 0x00480000, 0)
            + w(8, 1, 1, 8) + l(0, table, 0))


def color_table(entries):
    out = l(0x12345678) + w(0x8000, len(entries) - 1)
    for i, (r, g, b) in enumerate(entries):
        out += w(i, r, g, b)
    return out


def bit_map(row_bytes, bottom):
    return l(0) + w(row_bytes) + rect(0, 0, bottom, 16)


def ditl():
    items = [(4, b"OK"), (7, w(128)), (0x40, w(129)), (8, b"Hi!"), (0x10, b"edit")]
    out = w(len(items) - 1)
    for kind, payload in items:
        out += l(0) + rect(10, 20, 30, 40) + bytes([kind, len(payload)]) + payload
        if len(payload) % 2:
            out += b"\0"
    return out


def nfnt():
    first, last, height, row_words = 0x20, 0x22, 3, 2
    header = w(0x9000, first, last, 8, 0, -1 & 0xFFFF, 8, height, 30, 2, 1, 0, row_words)
    image = bytes(range(2 * row_words * height))
    tables = w(*range(2 * (last - first + 3)))
    return header + image + tables


def typed_resources():
    return [
        ("acur", 128, None, 0, w(2, 0, 128, 0, 129, 0)),
        ("ALRT", 128, None, 0, rect(40, 40, 140, 340) + w(128) + bytes([0x0F, 0x00])),
        ("TBXD", 128, None, 0, w(0) + w(3) + b"\1\2\3\4"),
        ("CFit", 128, None, 0, w(*range(1, 14))),
        ("CMAP", 128, None, 0, l(*range(0x01000000, 0x01000000 + 256))),
        ("CNTL", 128, "Button", 0, rect(10, 10, 30, 90) + w(1, 0x0100, 0, 1, 0) + l(0xCAFE) + pstr("Go")),
        ("CURS", 128, None, 0, bytes(range(64)) + w(3, 5)),
        ("crsr", 128, None, 0, w(0x8001) + l(0, 0, 0) + w(0) + l(0) + bytes(range(64)) + w(7, 9) + l(0) + b"\0" * 4),
        ("cicn", 128, None, 0, pixel_map() + bit_map(2, 2) + bit_map(2, 2) + l(0)
         + b"\xAA" * 8 + color_table([(0, 0, 0), (0xFFFF, 0xFFFF, 0xFFFF)]) + b"\x01" * 16),
        ("clut", 128, None, 0, color_table([(0xFFFF, 0, 0), (0, 0xFFFF, 0), (0, 0, 0xFFFF)])),
        ("DITL", 128, None, 0, ditl()),
        ("DLOG", 128, "Dialog", 0, rect(50, 60, 250, 460) + w(1) + b"\1\0\1\0" + l(0x1234) + w(128) + pstr("Title")),
        ("INTL", 0, None, 0, bytes(range(30)) + w(0x0102)),
        ("INTL", 1, None, 0, bytes(328) + w(0x0304, 0x0506)),
        ("MBAR", 128, None, 0, w(3, 128, 129, 130)),
        ("MENU", 128, None, 0, w(128, 0, 0) + l(0x00010203, 0xFFFFFFFF) + pstr("File") + pstr("Open") + b"\0\0\0\0\0"),
        ("NFNT", 128, None, 0, nfnt()),
        ("PAT#", 128, None, 0, w(1) + b"\x55\xAA" * 4),
        ("STR#", 128, None, 0, w(2) + pstr("one") + pstr("two")),
        ("PICT", 128, None, 0, w(30) + rect(0, 0, 20, 20) + bytes([0x11, 0x01, 0xA0, 0x00, 0x82, 0xFF])),
        ("pltt", 128, None, 0, w(2) + l(0) + w(0) + l(0, 0) + (w(0xFFFF, 0, 0, 2, 0, 0) + l(0)) * 2),
        ("ppat", 128, None, 0, w(1) + l(28, 78, 0) + w(0) + l(0) + b"\x11" * 8 + pixel_map(table=78)
         + color_table([(0, 0, 0)])),
        ("Styl", 128, None, 0, w(1, 2, 3, 4)),
        ("vers", 1, None, 0, bytes([1, 0, 0x80, 0]) + w(1) + pstr("1.0") + pstr("1.0, test")),
        ("WIND", 128, "Window", 0, rect(40, 40, 240, 440) + w(4) + b"\1\0\1\0" + l(0x5678) + pstr("Untitled")),
    ]


def chain_resources():
    """A file for loading rules: preload, memory-only bits, empty data, a short MENU."""
    return [
        ("STR ", 1, "First", 0x04, pstr("preloaded")),
        ("STR ", 2, None, 0x80 | 0x20, pstr("marked")),  # 0x01 on disk: compressed
        ("STR ", 3, "Empty", 0, b""),
        ("MENU", 1, None, 0, w(1, 0, 0) + b"\0\0"),
        ("MENU", 2, None, 0, w(2, 0, 0) + l(0x00010203, 0xFFFFFFFF) + pstr("Edit") + b"\0"),
        ("TEXT", 5, None, 0, b"some text"),
    ]


def many_resources(count):
    return [("TEXT", 1000 + i, None, 0, struct.pack(">I", i)) for i in range(count)]


FIXTURES = {
    "typed.rsrc": lambda: fork(typed_resources()),
    "loading.rsrc": lambda: fork(chain_resources()),
    "gap16.rsrc": lambda: fork([("TEXT", 1, None, 0, b"gap")], gap=16),
    "gap17.rsrc": lambda: fork([("TEXT", 1, None, 0, b"gap")], gap=17),
    # A DITL whose count (257 items, big-endian) runs past its data: it is
    # loaded unconverted. Read in host order the count says 2 items, which
    # fit: written back it must stay exactly as stored.
    "unconverted.rsrc": lambda: fork([("DITL", 128, None, 0,
                                       w(0x0100) + (l(0) + rect(1, 2, 3, 4) + bytes([4, 0])) * 2)]),
    "typelist32.rsrc": lambda: fork([("TEXT", 1, "one", 0, b"first"), ("TEXT", 2, None, 0x20, b"second"),
                                     ("STR ", 7, None, 0, pstr("seven"))], type_list_offset=32),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, build in FIXTURES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
