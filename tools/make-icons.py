#!/usr/bin/python3
"""Makes Splinora's icons (app/icons/ for the page, packaging/icons/ for the installed programs) from a
real screenshot of the program.

  tools/make-icons.py [SCREENSHOT] [--out DIR]

The picture is the walkthrough's cubic being built (docs/walkthrough/02-bezier-three-clicks.png): the
white curve, its blue control polygon and the crosshair on the last point. A square around them is
cut out, its one-pixel lines are thickened so they still read at icon size, and it is scaled in linear
light (so thin lines keep their brightness) to each size. The maskable icon shrinks the same square
into the circle that every launcher's mask keeps (80 % of the width) on the scene's black. The
smaller icons of the desktop menu (the hicolor theme's 48 to 256 pixels) and of Windows (splinora.ico,
16 to 256 pixels) thicken the lines more, so that they stay about two pixels wide.

Python's standard library only (tools/pngfile.py reads and writes the PNGs); the output is the same byte
for byte on every run.
"""
import argparse
import os
import struct
import sys

import pngfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCREENSHOT = os.path.join(ROOT, "docs", "walkthrough", "02-bezier-three-clicks.png")

# The square cut from the 800 x 600 screenshot: the curve, its polygon and the crosshair span
# x 61..365, y 101..335; the status line above them stays out.
CROP_LEFT, CROP_TOP, CROP_SIDE = 43, 48, 340
# Lines become discs of a radius (in screenshot pixels) chosen per size: 3 makes them about 3 pixels
# wide at 192 and 10 at 512; a small icon needs a larger one to keep its lines two pixels wide.
THICKEN_RADIUS = 3
# A maskable icon's content must stay inside the central circle of 80 % of its width; the figure's
# farthest point from the square's centre is 0.57 of the square's side away.
MASKABLE_SHARE = 0.68

# The page's icons stay in app/icons/, which its build copies whole; the menu's and Windows' icons go
# to packaging/icons/.
PAGE, PACKAGING = os.path.join("app", "icons"), os.path.join("packaging", "icons")
ICONS = (  # folder, file name, size, maskable, thickening radius
    (PAGE, "splinora-192.png", 192, False, THICKEN_RADIUS),
    (PAGE, "splinora-512.png", 512, False, THICKEN_RADIUS),
    (PAGE, "splinora-maskable-512.png", 512, True, THICKEN_RADIUS),
    (PACKAGING, "splinora-48.png", 48, False, 7),
    (PACKAGING, "splinora-64.png", 64, False, 5),
    (PACKAGING, "splinora-128.png", 128, False, THICKEN_RADIUS),
    (PACKAGING, "splinora-256.png", 256, False, THICKEN_RADIUS),
)

# The Windows icon's pictures: size, thickening radius. Up to 48 pixels they are stored as bitmaps,
# which every Windows version reads; the 256-pixel one as a PNG, as Windows expects at that size.
ICO_NAME = "splinora.ico"
ICO_SIZES = ((16, 13), (32, 9), (48, 7), (256, THICKEN_RADIUS))


def read_png(path):
    """(width, height, rows of RGB bytes) of a PNG."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        return pngfile.decode(data)
    except pngfile.PngError as error:
        sys.exit(path + ": " + str(error))


def png_bytes(size, pixels):
    """Size x size RGB pixels (a list of rows of (r, g, b)) as a PNG without any timestamp."""
    return pngfile.encode(size, size, [bytes(c for pixel in row for c in pixel) for row in pixels])


def write_png(path, size, pixels):
    with open(path, "wb") as f:
        f.write(png_bytes(size, pixels))


def ico_bitmap(size, pixels):
    """One icon picture as Windows stores it: a 40-byte header of twice the height (the colour
    rows and then the transparency mask), 32-bit rows bottom up, and an all-opaque 1-bit mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, 255)) for row in reversed(pixels) for r, g, b in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def write_ico(path, pictures):
    """An .ico of the given (size, pixels) pictures, smallest first."""
    directory, images = b"", b""
    offset = 6 + 16 * len(pictures)
    for size, pixels in pictures:
        image = png_bytes(size, pixels) if size >= 256 else ico_bitmap(size, pixels)
        # A size of 256 is written as 0 in the directory's byte.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        images += image
        offset += len(image)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(pictures)) + directory + images)


def crop_thickened(width, height, rows, reach):
    """The crop square as rows of (r, g, b), each lit pixel spread to a disc of radius `reach` (the
    brightest wins)."""
    square = [[(0, 0, 0)] * CROP_SIDE for _ in range(CROP_SIDE)]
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
    parser.add_argument("--out", help="write every icon into this folder instead of its own")
    args = parser.parse_args()
    width, height, rows = read_png(args.screenshot)
    squares = {}

    def square(reach):
        if reach not in squares:
            squares[reach] = crop_thickened(width, height, rows, reach)
        return squares[reach]
    def target(folder, name):
        folder = args.out or os.path.join(ROOT, folder)
        os.makedirs(folder, exist_ok=True)
        return os.path.normpath(os.path.join(folder, name))
    for folder, name, size, maskable, reach in ICONS:
        path = target(folder, name)
        write_png(path, size, scaled(square(reach), size, MASKABLE_SHARE if maskable else 1.0))
        print(path)
    path = target(PACKAGING, ICO_NAME)
    write_ico(path, [(size, scaled(square(reach), size, 1.0)) for size, reach in ICO_SIZES])
    print(path)


if __name__ == "__main__":
    main()
