#!/usr/bin/python3
"""Writes examples/sampler/windows.rsrc: the sampler's document windows.
Run from the repository root:

    /usr/bin/python3 tools/make_windows_rsrc.py

and commit the script together with what it writes.

  WIND 128  "Alpha", zoomDocProc, visible, with a close box
  WIND 129  "Beta",  zoomDocProc, visible, with a close box
  WIND 130  "Gamma", zoomDocProc, visible, with a close box

Each 'WIND' is, big-endian: the content rectangle in global coordinates,
the procID, the visible and goAwayFlag bytes (each followed by a pad byte),
the refCon and the title as a Pascal string.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_rsrc import fork, l, pstr, rect, w  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ZOOM_DOC_PROC = 8


def wind(bounds, title, ref_con):
    return rect(*bounds) + w(ZOOM_DOC_PROC) + b"\1\0\1\0" + l(ref_con) + pstr(title)


def main():
    resources = [
        ("WIND", 128, "Alpha", 0, wind((90, 40, 290, 320), "Alpha", 1)),
        ("WIND", 129, "Beta", 0, wind((150, 200, 350, 480), "Beta", 2)),
        ("WIND", 130, "Gamma", 0, wind((210, 360, 410, 640), "Gamma", 3)),
    ]
    with open(os.path.join(ROOT, "examples", "sampler", "windows.rsrc"), "wb") as f:
        f.write(fork(resources))
    return 0


if __name__ == "__main__":
    sys.exit(main())
