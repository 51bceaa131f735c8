#!/usr/bin/python3
"""Makes Splinora's icons (app/icons/splinora-*.png) from a real screenshot of the program.

  tools/make-icons.py [SCREENSHOT] [--out DIR]

The picture is the walkthrough's cubic being built (docs/walkthrough/02-bezier-three-clicks.png): the
white curve, its blue control polygon and the crosshair on the last point. A square around them is
cut out, its one-pixel lines are thickened so they still read at icon size, and it is scaled in linear
light (so thin lines keep their brightness) to each size. The maskable icon shrinks the same square
into the circle that every launcher's mask keeps (80 % of the width) on the scene's black.

Python's standard library only (zlib and struct read and write the PNGs); the output is the same byte
for byte on every run.
"""
import argparse
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCREENSHOT = os.path.join(ROOT, "docs", "walkthrough", "02-bezier-three-clicks.png")

# The square cut from the 800 x 600 screenshot: the curve, its polygon and the crosshair span
# x 61..365, y 101..335; the status line above them stays out.
CROP_LEFT, CROP_TOP, CROP_SIDE = 43, 48, 340
# Lines become discs of this radius (in screenshot pixels): about 3 pixels wide at 192, 10 at 512.
THICKEN_RADIUS = 3
# A maskable icon's content must stay inside the central circle of 80 % of its width; the figure's
# farthest point from the square's centre is 0.57 of the square's side away.
MASKABLE_SHARE = 0.68

ICONS = (  # file name, size, maskable
    ("splinora-192.png", 192, False),
    ("splinora-512.png", 512, False),
    ("splinora-maskable-512.png", 512, True),
)


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB, RGBA or palette PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + ": not a PNG")
    position, idat, width, height, channels, palette = 8, b"", 0, 0, 0, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 3, 6) or interlace != 0:
                sys.exit(path + ": only 8-bit non-interlaced RGB, RGBA or palette PNGs are read")
            channels = {2: 3, 3: 1, 6: 4}[colour]
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else (up if pb <= pc else corner))) & 255
        previous = line
        if channels == 1:
            rows.append(b"".join(palette[3 * i:3 * i + 3] for i in line))
        else:
            rows.append(bytes(line) if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3))
    return width, height, rows


def write_png(path, size, pixels):
    """Writes size x size RGB pixels (a list of rows of (r, g, b)) as a PNG without any timestamp."""
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def crop_thickened(width, height, rows):
    """The crop square as rows of (r, g, b), each lit pixel spread to a disc (the brightest wins)."""
    square = [[(0, 0, 0)] * CROP_SIDE for _ in range(CROP_SIDE)]
    reach = THICKEN_RADIUS
    disc = [(dx, dy) for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1)
            if dx * dx + dy * dy <= reach * reach + reach]
    for y in range(CROP_TOP - reach, CROP_TOP + CROP_SIDE + reach):
        for x in range(CROP_LEFT - reach, CROP_LEFT + CROP_SIDE + reach):
            if not (0 <= x < width and 0 <= y < height):
                continue
            colour = tuple(rows[y][3 * x:3 * x + 3])
            if colour == (0, 0, 0):
                continue
            for dx, dy in disc:
                sx, sy = x - CROP_LEFT + dx, y - CROP_TOP + dy
                if 0 <= sx < CROP_SIDE and 0 <= sy < CROP_SIDE:
                    square[sy][sx] = max(square[sy][sx], colour, key=sum)
    return square


def to_linear(value):
    c = value / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(value):
    c = 12.92 * value if value <= 0.0031308 else 1.055 * value ** (1 / 2.4) - 0.055
    return max(0, min(255, int(round(c * 255))))


def box_weights(source, target, offset, span):
    """For each of `target` output pixels, [(source index, weight)]: the output covers `span` source
    pixels starting at `offset` (pixels beyond the source are black and left out)."""
    scale = span / target
    weights = []
    for i in range(target):
        start, end = offset + i * scale, offset + (i + 1) * scale
        row = []
        j = int(start // 1)
        while j < end:
            overlap = min(end, j + 1) - max(start, j)
            if overlap > 0 and 0 <= j < source:
                row.append((j, overlap / scale))
            j += 1
        weights.append(row)
    return weights


def scaled(square, size, share):
    """The square scaled so it fills `share` of a size x size icon, centred on black."""
    side = len(square)
    span = side / share  # source pixels across the whole icon
    offset = (side - span) / 2
    weights = box_weights(side, size, offset, span)
    linear = [[tuple(to_linear(c) for c in pixel) for pixel in row] for row in square]
    across = [[tuple(sum(w * row[j][k] for j, w in weights[i]) for k in range(3)) for i in range(size)]
              for row in linear]
    return [[tuple(to_srgb(sum(w * across[j][x][k] for j, w in weights[y])) for k in range(3))
             for x in range(size)] for y in range(size)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("screenshot", nargs="?", default=SCREENSHOT)
    parser.add_argument("--out", default=os.path.join(ROOT, "app", "icons"))
    args = parser.parse_args()
    width, height, rows = read_png(args.screenshot)
    square = crop_thickened(width, height, rows)
    os.makedirs(args.out, exist_ok=True)
    for name, size, maskable in ICONS:
        write_png(os.path.join(args.out, name), size, scaled(square, size, MASKABLE_SHARE if maskable else 1.0))
        print(os.path.join(args.out, name))


if __name__ == "__main__":
    main()
