#!/usr/bin/env bash
# Makes the pictures of docs/first-curves.md: builds the Linux program and the end-to-end harness, drives
# the real program through the walkthrough (tests/e2e/walkthrough_test.cpp, and the instruments' part in
# tests/e2e/instruments_test.cpp, the editing part in tests/e2e/editing_test.cpp) and saves docs/walkthrough/*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
keep=keep  # --fresh: write every picture anew, even one whose only change is the frame rate
case "${1:-}" in
  --fresh) keep=fresh ;;
  "") ;;
  *) echo "usage: tools/make-walkthrough.sh [--fresh]" >&2; exit 2 ;;
esac
bash tools/install-deps.sh --if-missing
jobs=${JOBS:-6}

linux=build/walkthrough-linux
native=build/walkthrough-native
cmake --preset linux -B "$linux" >/dev/null
cmake --build "$linux" -j "$jobs"
cmake --preset native -B "$native" -DSPLINORA_LINUX_PROGRAM="$root/$linux/splinora" >/dev/null
cmake --build "$native" -j "$jobs" --target e2e_scenarios

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ppm" "$work/png"
# The scenario checks every picture before it saves it, and fails on the first one that is wrong.
SPLINORA_E2E_PROGRAM=linux SPLINORA_WALKTHROUGH_DIR="$work/ppm" \
  "$native/tests/e2e/e2e_scenarios" --gtest_filter='Walkthrough.*:InstrumentsWalkthrough.*:EditingWalkthrough.*'

# PPM to PNG, lossless: an indexed PNG when the picture has at most 256 colours (a mostly black picture
# is then a few KB), true colour otherwise, with no chunk that would change from run to run. The frame
# rate at the top left differs from run to run, so a committed picture that differs from the new one
# only there is kept as it is: a run changes only the pictures whose content changed.
python3 - "$work/ppm" "$work/png" docs/walkthrough "$keep" <<'EOF'
import os, shutil, struct, sys, zlib

def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(path + ": not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    if len(pixels) != width * height * 3:
        sys.exit(path + ": wrong pixel count")
    return width, height, pixels

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

def write_png(path, width, height, pixels):
    colours = sorted({pixels[i:i + 3] for i in range(0, len(pixels), 3)})
    if len(colours) <= 256:
        index = {c: i for i, c in enumerate(colours)}
        rows = [bytes(index[pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]] for x in range(width))
                for y in range(height)]
        header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
        extra = chunk(b"PLTE", b"".join(colours))
    else:
        rows = [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]
        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        extra = b""
    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) +
           chunk(b"IEND", b""))
    open(path, "wb").write(png)

# Reads back a PNG as write_png makes it (8-bit, indexed or true colour, no filtering); None otherwise.
def read_png(path):
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, header, palette, idat = 8, None, b"", b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    if header is None or header[2] != 8 or header[3] not in (2, 3) or header[6] != 0:
        return None
    width, height, colour = header[0], header[1], header[3]
    raw = zlib.decompress(idat)
    stride = width * (3 if colour == 2 else 1) + 1
    if len(raw) != stride * height or any(raw[y * stride] != 0 for y in range(height)):
        return None
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
    if colour == 3:
        rows = [b"".join(palette[i * 3:i * 3 + 3] for i in row) for row in rows]
    return width, height, b"".join(rows)

# The frame rate's ten text cells: 110 by 16 pixels at the top left.
def same_but_frame_rate(old, new):
    if old is None or old[:2] != new[:2]:
        return False
    width = new[0]
    for y in range(new[1]):
        start = y * width * 3 + (110 * 3 if y < 16 else 0)
        if old[2][start:(y + 1) * width * 3] != new[2][start:(y + 1) * width * 3]:
            return False
    return True

source, target, committed, keep = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "keep"
names = sorted(n for n in os.listdir(source) if n.endswith(".ppm"))
if not names:
    sys.exit("the scenario saved no pictures")
for name in names:
    png = name[:-4] + ".png"
    picture = read_ppm(os.path.join(source, name))
    if keep and same_but_frame_rate(read_png(os.path.join(committed, png)), picture):
        shutil.copyfile(os.path.join(committed, png), os.path.join(target, png))
        print(png + ": unchanged but for the frame rate, kept")
    else:
        write_png(os.path.join(target, png), *picture)
        print(png + ": new")
EOF

# Only a complete, checked set replaces the committed pictures.
mkdir -p docs/walkthrough
rm -f docs/walkthrough/*.png
cp "$work"/png/*.png docs/walkthrough/
ls -l docs/walkthrough
