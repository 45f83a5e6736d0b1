#!/usr/bin/python3
"""Builds the Toolbox utilities' test fixtures from independent computations.

  /usr/bin/python3 tools/utilities_fixtures.py          rewrite tests/utilities/fixtures/
  /usr/bin/python3 tools/utilities_fixtures.py decode   unpack rows with Pillow (used by a test)

fixed_math.txt  expected results of the Fixed and Fract calls, by exact
                integer arithmetic (Python integers never overflow)
random.txt      the first values of the generator after load
packbits_libtiff.txt  rows and their packed form from libtiff's PackBits
                codec (through Pillow), one "row"/"packed" hex pair per row
"""
import io
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "utilities", "fixtures")


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def s16(v):
    v &= 0xFFFF
    return v - (1 << 16) if v & 0x8000 else v


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


# ---- Fixed and Fract ------------------------------------------------------

def fix_ratio(n, d):
    if n == d:
        return 0x10000
    if d == 0:
        return 0x7FFFFFFF if n >= 0 else s32(0x80000001)
    q = trunc_div(n * 65536, d)
    return 0x7FFFFFFF if q > 0x7FFFFFFF else q


def fix_mul(a, b):
    if b == 0x10000:
        return a
    if a == 0x10000:
        return b
    return s32((a * b + 0x8000) >> 16)


def fix_div(a, b):
    if b == 0x10000:
        return a
    if b == 0:
        return s32(0x80000000) if a < 0 else 0x7FFFFFFF
    neg = (a < 0) != (b < 0)
    if (abs(a) >> 15) >= abs(b):
        return s32(0x80000001) if neg else 0x7FFFFFFF
    q = (abs(a) * 65536 + abs(b) // 2) // abs(b)
    return -q if neg else q


def fix_round(x):
    if x & 0xFFFF == 0:
        return s16(x >> 16)
    r = (x + 0x8000) >> 16 if x >= 0 else -((-x + 0x8000) >> 16)
    return s16(r)


def fix2long(x):
    return s16(x >> 16) + (1 if x & 0x8000 else 0)


def long2fix(n):
    return s32((n & 0xFFFF) << 16)


def fix2frac(x):
    return s32(((x << 14) & 0xFFFFFFFF) | (x & 0x80000000))


def frac2fix(x):
    return x >> 14


def frac_mul(a, b):
    return s32((a * b) >> 30)


def frac_div(a, b):
    if b == 0:
        return s32(0x80000000) if a < 0 else 0x7FFFFFFF
    neg = (a < 0) != (b < 0)
    if (abs(a) >> 1) >= abs(b):
        return s32(0x80000000) if neg else 0x7FFFFFFF
    return trunc_div(a * (1 << 30), b)


def frac_sqrt(x):
    n = (x & 0xFFFFFFFF) << 30
    r = math.isqrt(n)
    if 4 * n > (2 * r + 1) ** 2:   # nearer r + 1 than r
        r += 1
    return s32(r)


def cos_poly(u):
    f = frac_mul(u, u)
    p = s32(frac_mul(-1364951, f) + 44547129)
    p = s32(frac_mul(p, f) - 536776893)
    return s32(frac_mul(p, f) + 0x40000000)


def sin_poly(u):
    f = frac_mul(u, u)
    p = s32(frac_mul(-209399, f) + 8946434)
    p = s32(frac_mul(p, f) - 178956794)
    p = s32(frac_mul(p, f) + 0x40000000)
    return frac_mul(p, u)


def frac_wave(x, cosine):
    c = 2 if cosine else 0
    if x < 0:
        c = 2 if cosine else 4
        x = -x
    d = (c + x // 51472) & 7
    r = x % 51472
    e = 51472 - r
    v = [lambda: sin_poly(r << 14), lambda: cos_poly(e << 14),
         lambda: cos_poly(r << 14), lambda: sin_poly(e << 14)][d & 3]()
    return s32(-v) if d & 4 else v


def fix_atan2(x, y):
    if x == 0:
        return 0 if y == 0 else (-102944 if y < 0 else 102944)
    if y == 0:
        return 205888 if x < 0 else 0
    ax, ay = min(abs(x), 0x7FFFFFFF), min(abs(y), 0x7FFFFFFF)
    small = ay < ax
    d = frac_div(min(ax, ay), max(ax, ay))
    e = frac_mul(d, d)
    p = s32(frac_mul(-12583336, e) + 56529665)
    for k in (-125011984, 207812392, -357151043, 1073717360):
        p = s32(frac_mul(p, e) + k)
    f = frac_mul(d, p)
    g = (f >> 14) + ((f >> 13) & 1)
    if not small and x > 0:
        g = 102944 - g
    elif x < 0:
        g = 205888 - g if small else g + 102944
    return -g if y < 0 else g


def round_half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def x2fix(d):
    if d >= 32768:
        return 0x7FFFFFFF
    if d <= -32768:
        return s32(0x80000000)
    return min(round_half_away(d * 65536), 0x7FFFFFFF)


def x2frac(d):
    return s32(round_half_away(d * (1 << 30)))


def angle_from_slope(slope):
    s = slope / 65536.0
    t = math.inf if s == 0 else 1.0 / s
    return int(math.trunc(math.degrees(math.atan(t)) + 90 + 0.5))


EXTREMES = [0, 1, -1, 2, 3, -3, 0x7FFF, 0x8000, 0xFFFF, 0x10000, -0x10000, 0x14000, -0x14000, 0x10000000,
            0x18000, -0x18000, 0x30000, -0x30000, 0x20000000, 0x40000000, -0x40000000,
            0x12345678, -0x12345678, 0x7FFF8000, 0x7FFFFFFF, -0x7FFFFFFF, -0x80000000]
SHORTS = [-32768, -32767, -100, -3, -1, 0, 1, 2, 3, 5, 7, 100, 32767]


def fixed_rows():
    rng = random.Random(1904)
    values = EXTREMES + [s32(rng.getrandbits(32)) for _ in range(6)] + \
        [rng.randrange(-0x40000, 0x40000) for _ in range(4)]
    rows = []
    for n in SHORTS:
        for d in SHORTS:
            rows.append(("FixRatio", n, d, fix_ratio(n, d)))
    for a in values:
        for b in values:
            rows.append(("FixMul", a, b, fix_mul(a, b)))
            rows.append(("FixDiv", a, b, fix_div(a, b)))
            rows.append(("FracMul", a, b, frac_mul(a, b)))
            rows.append(("FracDiv", a, b, frac_div(a, b)))
            rows.append(("FixATan2", a, b, fix_atan2(a, b)))
    angles = list(range(-7 * 51472, 7 * 51472, 51472 // 5)) + [51472 * k + j for k in range(-9, 9)
                                                                for j in (-1, 0, 1)]
    for x in sorted(set(values + angles)):
        rows.append(("FixRound", x, 0, fix_round(x)))
        rows.append(("Fix2Long", x, 0, fix2long(x)))
        rows.append(("Long2Fix", x, 0, long2fix(x)))
        rows.append(("Fix2Frac", x, 0, fix2frac(x)))
        rows.append(("Frac2Fix", x, 0, frac2fix(x)))
        rows.append(("FracSqrt", x, 0, frac_sqrt(x)))
        rows.append(("FracSin", x, 0, frac_wave(x, False)))
        rows.append(("FracCos", x, 0, frac_wave(x, True)))
        rows.append(("AngleFromSlope", x, 0, angle_from_slope(x)))
    lines = ["# op a b expected (decimal 32-bit values); b is 0 for one-argument calls"]
    lines += ["%s %d %d %d" % r for r in rows]
    doubles = [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5 / 65536, -1.5 / 65536, 2.5 / 65536,
               32767.99999, 32767.999999999, 32768.0, -32768.0, -32767.5, 1e300, -1e300,
               1.99999999, 2.0, -2.0, 3.25, 123.456, 1.5 / (1 << 30), -2.5 / (1 << 30)]
    for d in doubles:
        lines.append("X2Fix %r 0 %d" % (d, x2fix(d)))
        if abs(d) < 1e15:
            lines.append("X2Frac %r 0 %d" % (d, x2frac(d)))
    return lines


# ---- Random ---------------------------------------------------------------

def random_values(count):
    seed, out = 0x01234567, []
    while len(out) < count:
        seed = 16807 * (seed % 127773) - 2836 * (seed // 127773)
        if seed <= 0:
            seed += 0x7FFFFFFF
        v = s16(seed >> 14)
        if v != -32768:
            out.append(v)
    return out


# ---- PackBits ---------------------------------------------------------------

def sample_rows():
    rng = random.Random(7)
    rows = [bytes([5] * n) for n in (1, 2, 3, 4, 126, 127, 128, 129, 130, 200, 254, 255, 256, 1000)]
    rows += [bytes(rng.getrandbits(8) for _ in range(n)) for n in (1, 2, 3, 126, 127, 128, 129, 300)]
    rows.append(bytes([1, 2] * 200))
    rows.append(bytes([1, 1, 2, 2, 3, 3] * 50))
    # Screen-like rows: flat spans, short runs and anti-aliased edges.
    for _ in range(12):
        row = bytearray()
        while len(row) < 640:
            kind = rng.randrange(4)
            if kind == 0:
                row += bytes([rng.getrandbits(8)]) * rng.randrange(3, 300)
            elif kind == 1:
                row += bytes(rng.getrandbits(8) for _ in range(rng.randrange(1, 140)))
            elif kind == 2:
                row += bytes([rng.getrandbits(8)]) * 2
            else:
                v = rng.getrandbits(8)
                row += bytes([v, v, v, rng.getrandbits(8)])
        rows.append(bytes(row[:640]))
    return rows


def libtiff_pack(row):
    from PIL import Image
    im = Image.frombytes("L", (len(row), 1), row)
    buf = io.BytesIO()
    im.save(buf, format="TIFF", compression="packbits")
    data = buf.getvalue()
    back = Image.open(io.BytesIO(data))
    offsets, counts = back.tag_v2[273], back.tag_v2[279]
    assert len(offsets) == 1
    return data[offsets[0]:offsets[0] + counts[0]]


def decode_stdin():
    from PIL import Image
    for line in sys.stdin:
        length, packed = line.split()
        im = Image.frombytes("L", (int(length), 1), bytes.fromhex(packed), "packbits", "L")
        print(im.tobytes().hex())


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "decode":
        decode_stdin()
        return
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "fixed_math.txt"), "w") as f:
        f.write("\n".join(fixed_rows()) + "\n")
    with open(os.path.join(OUT, "random.txt"), "w") as f:
        f.write("# the first values of Random after load\n")
        f.write("\n".join(str(v) for v in random_values(64)) + "\n")
    with open(os.path.join(OUT, "packbits_libtiff.txt"), "w") as f:
        f.write("# rows packed by libtiff's PackBits codec through Pillow\n")
        for row in sample_rows():
            f.write("row %s\npacked %s\n" % (row.hex(), libtiff_pack(row).hex()))


if __name__ == "__main__":
    main()
