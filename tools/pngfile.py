"""PNG reading and writing with Python's standard library only, for the project's tools and tests.

decode(data) reads the 8-bit, non-interlaced RGB, RGBA and palette PNGs that Chromium, the harness
and these tools write, and returns (width, height, rows), each row the picture's RGB bytes (alpha
dropped). encode(width, height, rows) writes RGB rows as a PNG with no timestamp, so the same pixels
always give the same bytes.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(ValueError):
    pass


def _unfilter(raw, width, height, channels):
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
        rows.append(line)
        previous = line
    return rows


def decode(data):
    if data[:8] != SIGNATURE:
        raise PngError("not a PNG")
    position, idat, width, height, channels, palette = 8, b"", 0, 0, 0, b""
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 3, 6) or interlace != 0:
                raise PngError("only 8-bit non-interlaced RGB, RGBA or palette PNGs are read")
            channels = {2: 3, 3: 1, 6: 4}[colour]
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    if channels == 0:
        raise PngError("no image header")
    rows = _unfilter(zlib.decompress(idat), width, height, channels)
    if channels == 1:
        rows = [b"".join(palette[3 * i:3 * i + 3] for i in line) for line in rows]
    elif channels == 4:
        rows = [bytes(b for i, b in enumerate(line) if i % 4 != 3) for line in rows]
    else:
        rows = [bytes(line) for line in rows]
    return width, height, rows


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def encode(width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (SIGNATURE + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))
