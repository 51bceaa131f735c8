"""The page's Bezier kernel timed in headless Chromium: the kernel timing driver (bench/
kernel_timing.cpp, built by the web preset as build/web/bench/splinora_kernel_timing.js) run in a
page of its own, its figures printed as it prints them natively. Not a test: it prints figures.

    SPLINORA_WEB_DIR=build/web /usr/bin/python3 tests/web/measure_kernels.py [--quick]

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


def main():
    driver_js = os.path.join(page.PAGE_DIR, "bench", "splinora_kernel_timing.js")
    if not os.path.isfile(driver_js):
        sys.exit("no %s: build the web preset first" % driver_js)
    folder = tempfile.mkdtemp(prefix="splinora-kernel-timing-")
    shutil.copy(driver_js, folder)
    arguments = '["--quick"]' if "--quick" in sys.argv else "[]"
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(PAGE % arguments)
    server = page.Server(folder)
    p = page.Page(server.url)
    try:
        p.driver.set_script_timeout(300)
        p.wait(lambda: p.script("return timingDone;"), timeout=300, what="the timing to finish")
        print("Chromium %s" % p.driver.capabilities.get("browserVersion", "?"))
        print("\n".join(p.script("return lines;")))
    finally:
        p.close()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
