"""The page's saved picture of the heavy scene (measure_frame_rate.py's), as the program's own encoder
writes it and as the page's worker makes it again with the browser's deflate: the bytes of each, the
worker's time, over N saves, and what zlib makes of the same filtered rows at its default level and
at level 1. Not a test: it prints figures.

    SPLINORA_WEB_DIR=build/web /usr/bin/python3 tests/web/measure_png.py [saves]
"""
import statistics
import sys
import zlib

import downloads
import page
from measure_frame_rate import build_heavy_scene

# Every picture the worker is given is timed from the hand-over to its answer.
TIME_THE_WORKER = """
  window.pngFigures = [];
  const made = splinoraSmallerPng;
  splinoraSmallerPng = async own => {
    const start = performance.now();
    const answer = await made(own);
    window.pngFigures.push([own.length, answer.length, performance.now() - start]);
    return answer;
  };
"""


def idat(png):
    """The compressed stream of a PNG, its IDAT chunks joined."""
    at, found = 8, b""
    while at < len(png):
        length = int.from_bytes(png[at:at + 4], "big")
        if png[at + 4:at + 8] == b"IDAT":
            found += png[at + 8:at + 8 + length]
        at += 12 + length
    return found


def main():
    saves = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    if not page.page_built():
        sys.exit("no page in " + page.PAGE_DIR)
    server = page.Server(page.PAGE_DIR)
    p = page.Page(server.url)
    try:
        files = downloads.Downloads(p)
        p.wait_dialog()
        p.answer("No")
        p.wait_canvas()
        build_heavy_scene(p)
        p.script(TIME_THE_WORKER)
        for n in range(saves):
            p.script("splinoraSave('.png')")
            names = files.expect(1, "save %d" % (n + 1))
            data = files.read(names[0])
            picture = page.decode_png(data)
            assert (picture.width, picture.height) == (800, 600)
        rows = zlib.decompress(idat(data))
        figures = p.script("return window.pngFigures")
        own = [f[0] for f in figures]
        made = [f[1] for f in figures]
        times = [f[2] for f in figures]
        print("heavy scene, %d saves: the program's PNG %d bytes, the browser's %d bytes (%.2f of it); "
              "the worker's time median %.1f ms (%.1f to %.1f)"
              % (len(figures), statistics.median(own), statistics.median(made),
                 statistics.median(made) / statistics.median(own), statistics.median(times), min(times), max(times)))
        print("the same filtered rows through zlib: level 6 %d bytes, level 1 %d bytes"
              % (len(zlib.compress(rows, 6)), len(zlib.compress(rows, 1))))
    finally:
        p.close()
        server.close()


if __name__ == "__main__":
    main()
