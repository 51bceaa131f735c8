"""The page's own work in the heavy frame, read from the page's frame-work timer (the page opened
with ?timing): the heavy scene (100 Ferguson curves of 20 points with 19 tangent vectors and 100
Bezier curves of 20 points plus the rubber band, all unfinished) built with real input as
measure_frame_rate.py builds it, then the timer read over N frames with the pointer still. Not a test:
it prints figures (and, with --json FILE, writes them with every frame's time).

    SPLINORA_WEB_DIR=build/web /usr/bin/python3 tests/web/measure_frame_work.py [--json FILE] [--shot FILE] [frames]
    /usr/bin/python3 tests/web/measure_frame_work.py --compare A.png B.png

Each frame's work is printed whole, then its hand-over to WebGL (the uploads and draws, where the
browser holds the page while SwiftShader's GPU process has no room) and the rest: the program's
drawing and the gathering of its vertices, the WebAssembly's own.
--shot FILE keeps a screenshot of the heavy scene (PNG), for comparing builds pixel for pixel;
--compare counts the pixels two such screenshots differ in, and those outside the frame rate at
the top left of the status line (which differs from run to run).
Chromium runs without vsync and frame-rate limit, so the frames follow one another as fast as the
page draws them.
"""
import json
import statistics
import sys
import time

import page
from measure_frame_rate import build_heavy_scene, uncap_chromium

# The frame rate's digits (left, top, right, bottom) in a screenshot of the page as this script opens
# it (a window of 1100 x 860 CSS pixels, device scale factor 1): the status line's first characters.
FRAME_RATE_BOX = (140, 40, 260, 62)

WAIT_FRAMES = """
  const frames = arguments[0], done = arguments[arguments.length - 1];
  splinoraFrameWork.reset();
  const check = () => {
    const figures = splinoraFrameWork();
    if (figures.frames >= frames) done(figures); else setTimeout(check, 50);
  };
  check();
"""


def option(name):
    if name in sys.argv:
        at = sys.argv.index(name)
        value = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        return value
    return None


def compare(first, second):
    a = page.decode_png(open(first, "rb").read())
    b = page.decode_png(open(second, "rb").read())
    if (a.width, a.height) != (b.width, b.height):
        sys.exit("the screenshots differ in size")
    differ = outside = 0
    x0, y0, x1, y1 = FRAME_RATE_BOX
    for y in range(a.height):
        for x in range(a.width):
            if a.at(x, y) != b.at(x, y):
                differ += 1
                if not (x0 <= x < x1 and y0 <= y < y1):
                    outside += 1
    print("%d x %d pixels: %d differ, %d of them outside the frame rate's digits" % (a.width, a.height, differ, outside))


def main():
    if "--compare" in sys.argv:
        at = sys.argv.index("--compare")
        compare(sys.argv[at + 1], sys.argv[at + 2])
        return
    json_file = option("--json")
    shot_file = option("--shot")
    numbers = [a for a in sys.argv[1:] if not a.startswith("--")]
    frames = int(numbers[0]) if numbers else 200
    if not page.page_built():
        sys.exit("no page in " + page.PAGE_DIR)
    uncap_chromium()
    server = page.Server(page.PAGE_DIR)
    p = page.Page(server.url + "?timing")
    try:
        p.wait_dialog()
        p.answer("No")
        p.wait_canvas()
        p.move(400, 300)
        time.sleep(0.5)
        empty = p.driver.execute_async_script(WAIT_FRAMES, frames)
        build_heavy_scene(p)
        p.move(400, 300)
        time.sleep(0.5)
        heavy = p.driver.execute_async_script(WAIT_FRAMES, frames)
        if shot_file:
            with open(shot_file, "wb") as f:
                f.write(p.driver.get_screenshot_as_png())
        result = {}
        for name, figures in (("empty", empty), ("heavy", heavy)):
            times = figures["recentMs"][-frames:]
            r = result[name] = {"frames": len(times), "median_ms": statistics.median(times),
                                "mean_ms": statistics.fmean(times), "min_ms": min(times), "max_ms": max(times),
                                "frame_ms": times}
            line = ("%s scene, %d frames: the page's own work %.2f ms a frame (median), %.2f ms (mean), %.2f to "
                    "%.2f ms" % (name, len(times), r["median_ms"], r["mean_ms"], r["min_ms"], r["max_ms"]))
            # A page from before the hand-over was timed gives the whole only.
            if "recentHandOverMs" in figures:
                hand_over = figures["recentHandOverMs"][-frames:]
                rest = [t - h for t, h in zip(times, hand_over)]
                r.update({"hand_over_median_ms": statistics.median(hand_over),
                          "hand_over_mean_ms": statistics.fmean(hand_over),
                          "without_hand_over_median_ms": statistics.median(rest),
                          "without_hand_over_mean_ms": statistics.fmean(rest), "hand_over_ms": hand_over})
                line += ("; its hand-over to WebGL %.2f ms (median), %.2f ms (mean); the rest %.2f ms (median), "
                         "%.2f ms (mean)" % (r["hand_over_median_ms"], r["hand_over_mean_ms"],
                                             r["without_hand_over_median_ms"], r["without_hand_over_mean_ms"]))
            print(line)
        if json_file:
            with open(json_file, "w") as f:
                json.dump(result, f, indent=1)
    finally:
        p.close()
        server.close()


if __name__ == "__main__":
    main()
