#!/usr/bin/env python3
"""Makes resources/cotton@2x.png, the paper grain the overlay tiles over every screen.

A seamless 1000 x 1000 tile of subtle luminance noise: fine grain, mottling at three scales and
short fibres, every step wrapping around the edges so the tile repeats without a seam. Each pixel
is white (lighter than the picture below) or black (darker) with an alpha that says how much, so
the grain averages out to the picture itself. Standard library only; the same seed always gives
the same file.

    tools/make-cotton.py [OUTPUT]    (default: resources/cotton@2x.png beside this script's parent)
"""
import math
import os
import random
import struct
import sys
import zlib

SIZE = 1000
SEED = 1106
MAX_ALPHA = 120  # the strongest speck, out of 255, before the overlay's own opacity


def box_blur_rows(field, radius):
    """One horizontal box-blur pass, wrapping at the left and right edges."""
    n = SIZE
    width = 2 * radius + 1
    out = [0.0] * (n * n)
    for y in range(n):
        row = field[y * n:(y + 1) * n]
        total = sum(row[x % n] for x in range(-radius, radius + 1))
        base = y * n
        for x in range(n):
            out[base + x] = total / width
            total += row[(x + radius + 1) % n] - row[(x - radius) % n]
    return out


def transpose(field):
    n = SIZE
    out = [0.0] * (n * n)
    for y in range(n):
        out[y::n] = field[y * n:(y + 1) * n]
    return out


def smooth(field, radius, passes=3):
    """Three box passes each way: close to a Gaussian, and periodic like the tile."""
    for _ in range(2):
        for _ in range(passes):
            field = box_blur_rows(field, radius)
        field = transpose(field)
    return field


def normalised(field):
    mean = sum(field) / len(field)
    var = sum((v - mean) ** 2 for v in field) / len(field)
    scale = 1 / math.sqrt(var) if var > 0 else 0
    return [(v - mean) * scale for v in field]


def noise(rng):
    return [rng.gauss(0, 1) for _ in range(SIZE * SIZE)]


def fibres(rng, count):
    """Short, gently curving strands, some lighter and some darker than the sheet."""
    n = SIZE
    field = [0.0] * (n * n)
    for _ in range(count):
        x, y = rng.random() * n, rng.random() * n
        angle = rng.random() * math.pi
        bend = rng.gauss(0, 0.02)
        sign = 1 if rng.random() < 0.5 else -1
        strength = sign * (0.4 + 0.6 * rng.random())
        for _ in range(int(rng.uniform(20, 90) / 0.7)):
            x += 0.7 * math.cos(angle)
            y += 0.7 * math.sin(angle)
            angle += bend
            ix, iy = int(math.floor(x)), int(math.floor(y))
            fx, fy = x - ix, y - iy
            for dx, dy, w in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)),
                              (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
                field[((iy + dy) % n) * n + (ix + dx) % n] += strength * w
    return field


def png(path, width, height, rows):
    """Grey + alpha, 8 bits per sample; each row filtered with Sub (neighbours are similar)."""
    raw = bytearray()
    for row in rows:
        raw.append(1)
        previous = [0, 0]
        for i in range(0, len(row), 2):
            g, a = row[i], row[i + 1]
            raw.append((g - previous[0]) & 0xFF)
            raw.append((a - previous[1]) & 0xFF)
            previous = [g, a]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 4, 0, 0, 0)
    srgb = struct.pack(">B", 0)  # perceptual rendering intent
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"sRGB", srgb) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources",
                                                               "cotton@2x.png")
    rng = random.Random(SEED)
    fine = normalised(noise(rng))
    tooth = normalised(smooth(noise(rng), 1, passes=2))
    mottle = normalised(smooth(noise(rng), 9))
    cloud = normalised(smooth(noise(rng), 40))
    strands = fibres(rng, 2500)
    strands = smooth(strands, 1, passes=1)
    field = [0.45 * a + 0.35 * b + 0.35 * c + 0.25 * d + 0.9 * e
             for a, b, c, d, e in zip(fine, tooth, mottle, cloud, strands)]
    field = normalised(field)
    rows = []
    for y in range(SIZE):
        row = []
        for v in field[y * SIZE:(y + 1) * SIZE]:
            amount = min(1.0, abs(v) / 3.0)
            row.append(255 if v > 0 else 0)
            row.append(int(round(amount * MAX_ALPHA)))
        rows.append(row)
    png(path, SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
