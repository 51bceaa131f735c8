"""The page's Bezier kernel timed in headless Chromium: the kernel timing driver (bench/
kernel_timing.cpp, built by the web preset as build/web/bench/splinora_kernel_timing.js) run in a
page of its own, its figures printed as it prints them natively. Not a test: it prints figures.

    SPLINORA_WEB_DIR=build/web /usr/bin/python3 tests/web/measure_kernels.py [--quick] [--runs N]

With --runs N the driver runs N times, each in a fresh browser, and the fastest figure of each degree
is printed (on a machine shared with other work the fastest is the least disturbed).

Beside it, natively: build/native/bench/splinora_kernel_timing --kernel=sse2
"""
import os
import shutil
import sys
import tempfile

import page

PAGE = """<!doctype html><meta charset="utf-8"><title>Bezier kernel timing</title>
<script>
  var lines = [], timingDone = false;
  var Module = { arguments: %s, print: t => lines.push(t), printErr: t => lines.push(t),
                 postRun: [() => { timingDone = true; }] };
</script>
<script src="splinora_kernel_timing.js"></script>
"""


def run_once(folder):
    """The driver's printed lines from one browser."""
    server = page.Server(folder)
    p = page.Page(server.url)
    try:
        p.driver.set_script_timeout(300)
        p.wait(lambda: p.script("return timingDone;"), timeout=300, what="the timing to finish")
        return p.driver.capabilities.get("browserVersion", "?"), p.script("return lines;")
    finally:
        p.close()
        server.close()


def main():
    driver_js = os.path.join(page.PAGE_DIR, "bench", "splinora_kernel_timing.js")
    if not os.path.isfile(driver_js):
        sys.exit("no %s: build the web preset first" % driver_js)
    runs = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else 1
    folder = tempfile.mkdtemp(prefix="splinora-kernel-timing-")
    try:
        shutil.copy(driver_js, folder)
        arguments = '["--quick"]' if "--quick" in sys.argv else "[]"
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(PAGE % arguments)
        fastest, order, heading = {}, [], ""
        for _ in range(runs):
            version, lines = run_once(folder)
            heading = heading or next((line for line in lines if line.startswith("kernel")), "")
            for line in lines:
                fields = line.split()
                if len(fields) == 3 and fields[0].isdigit():
                    if fields[0] not in fastest:
                        order.append(fields[0])
                    fastest[fields[0]] = min(fastest.get(fields[0], float("inf")), float(fields[1]))
        print("Chromium %s, fastest of %d run(s); %s" % (version, runs, heading))
        print("%8s %14s %14s" % ("degree", "ns per call", "ns per vertex"))
        for degree in order:
            print("%8s %14.0f %14.1f" % (degree, fastest[degree], fastest[degree] / 101))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
