"""The page installable and offline: the manifest and its icons, the page opening and drawing with its
server stopped after one visit, and a new build taking the place of the kept one whole, or not at all.

The page is served from a folder of the host (/page/), not its root, as it may be on any static host.
A new build is the served copy changed in place, with its service worker written again by the build's
own step (app/web/web_service_worker.cmake), as a rebuild and an upload would leave it.
"""
import hashlib
import json
import os
import shutil
import subprocess
import urllib.request

import page
import scenario

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WORKER_STEP = os.path.join(SOURCE, "app", "web", "web_service_worker.cmake")
CMAKE = shutil.which("cmake")
MARK = '<meta name="splinora-test-build" content="new">'

# The page's files that must open it with no network; the manifest's icons come on top.
PAGE_FILES = {"index.html", "offline.js", "splinora.js", "splinora.wasm", "data/font.bmp", "manifest.webmanifest"}


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class OfflinePage(scenario.Scenario):
    """The built page at /page/ of a loopback host, with helpers that look at its worker and caches."""

    def setUp(self):
        if not page.page_built():
            self.skipTest("the page is not built in " + (page.PAGE_DIR or "(SPLINORA_WEB_DIR unset)"))
        self.folder, self.served = page.copy_page()
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.server = page.Server(self.folder)
        self.addCleanup(self.server.close)
        self.url = self.server.url + "page/"
        self.page = page.Page(self.url)
        self.addCleanup(self.page.close)

    def open(self, url):
        self.page.driver.get(url)

    def worker_activated(self):
        """Waits until the page's folder has an active worker; returns its scope."""
        return self.page.driver.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.ready.then(registration => {
              const worker = registration.active;
              const settle = () => { if (worker.state === 'activated') done(registration.scope); };
              worker.addEventListener('statechange', settle);
              settle();
            });""")

    def update(self):
        """Asks the browser to look for a new worker; returns what became of it: 'none' (the same
        script), 'installed' (waiting for the old one's pages to go), or 'redundant' / 'failed: ...'
        (its install failed)."""
        return self.page.driver.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.getRegistration().then(registration => {
              let worker = null;
              registration.addEventListener('updatefound', () => { worker = registration.installing; });
              registration.update().then(() => {
                worker = worker || registration.installing || registration.waiting;
                if (!worker) { done('none'); return; }
                const settle = () => {
                  if (worker.state === 'installed' || worker.state === 'redundant') done(worker.state);
                };
                worker.addEventListener('statechange', settle);
                settle();
              }, error => done('failed: ' + error.message));
            });""")

    def kept(self, base=None):
        """Every cache of the origin: {name: {path under `base` (the page's folder): SHA-256 of the
        body}}."""
        base = base or self.url
        found = self.page.driver.execute_async_script("""
            const done = arguments[0];
            const hex = bytes => Array.from(new Uint8Array(bytes), b => b.toString(16).padStart(2, '0')).join('');
            (async () => {
              const all = {};
              for (const name of await caches.keys()) {
                const cache = await caches.open(name);
                all[name] = {};
                for (const request of await cache.keys()) {
                  const body = await (await cache.match(request)).arrayBuffer();
                  all[name][request.url] = hex(await crypto.subtle.digest('SHA-256', body));
                }
              }
              return all;
            })().then(done, error => done('failed: ' + error.message));""")
        self.assertIsInstance(found, dict, found)
        return {name: {url[len(base):] if url.startswith(base) else url: digest for url, digest in files.items()}
                for name, files in found.items()}

    def on_disk(self, folder=None):
        """{path: SHA-256} of the files the page must keep, as they are on the host now."""
        folder = folder or self.served
        with open(os.path.join(folder, "manifest.webmanifest")) as f:
            icons = {icon["src"] for icon in json.load(f)["icons"]}
        return {path: sha256(os.path.join(folder, path)) for path in PAGE_FILES | icons}

    def rebuild(self, folder=None):
        """Writes the service worker for the files now in the folder, as the build does."""
        subprocess.run([CMAKE, "-DPAGE_DIR=" + (folder or self.served), "-P", WORKER_STEP], check=True,
                       stdout=subprocess.DEVNULL)

    def restore_build(self):
        """The served folder as the build made it."""
        fresh_folder, fresh = page.copy_page()
        shutil.rmtree(self.served)
        shutil.move(fresh, self.served)
        shutil.rmtree(fresh_folder)

    def change_page(self, folder=None):
        """A different index.html and splinora.js, as a rebuild with changed sources gives."""
        folder = folder or self.served
        index = os.path.join(folder, "index.html")
        with open(index, encoding="utf-8") as f:
            html = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(html.replace("<title>", MARK + "\n<title>", 1))
        with open(os.path.join(folder, "splinora.js"), "a", encoding="utf-8") as f:
            f.write("\nwindow.splinoraTestBuild = 'new';\n")

    def build_seen(self):
        """Which build the open page's index.html and splinora.js came from: 'old' or 'new' each."""
        self.page.wait_dialog()  # splinora.js has run by the time the program asks its question
        html, script = self.page.script("""
            return [document.querySelector('meta[name="splinora-test-build"]') ? 'new' : 'old',
                    window.splinoraTestBuild || 'old'];""")
        return html, script

    def controller(self):
        return self.page.script("const c = navigator.serviceWorker.controller; return c ? c.scriptURL : null;")

    def expect_draws(self):
        """The program starts in the page and draws a Bezier curve's polygon from two clicks."""
        self.start_windowed()
        self.page.tap(" ")
        self.page.click(100, 500)
        self.page.click(300, 200)
        self.page.move(500, 500)
        self.page.wait_shot(lambda shot: shot.near(200, 350, page.is_blue) and shot.near(400, 350, page.is_blue),
                            what="the control polygon")


class Offline(OfflinePage):
    def test_opens_and_draws_with_the_server_stopped(self):
        self.assertEqual(self.worker_activated(), self.url)
        # One cache, of this folder, with every file of the page as the host has it.
        kept = self.kept()
        self.assertEqual(len(kept), 1, kept)
        name, files = next(iter(kept.items()))
        self.assertIn(self.url, name)
        self.assertEqual(files, self.on_disk())

        self.server.close()
        self.page.driver.refresh()
        self.assertEqual(self.controller(), self.url + "service-worker.js")
        self.expect_draws()

    def test_two_folders_of_one_host_keep_a_copy_each(self):
        # A second, different build of the page in another folder of the same host: installing
        # either must not take the other's cache away.
        other = os.path.join(self.folder, "other")
        shutil.copytree(self.served, other)
        self.change_page(other)
        self.rebuild(other)
        other_url = self.server.url + "other/"
        self.worker_activated()
        self.open(other_url)
        self.assertEqual(self.worker_activated(), other_url)
        kept = self.kept(self.server.url)
        self.assertEqual(sorted(name.split(" ")[1] for name in kept), [other_url, self.url])

        self.server.close()
        for url, build in ((self.url, ("old", "old")), (other_url, ("new", "new")), (self.url, ("old", "old"))):
            with self.subTest(url=url):
                self.open(url)
                self.assertEqual(self.build_seen(), build)
                self.start_windowed()


class NewBuild(OfflinePage):
    def test_replaces_the_kept_files_whole(self):
        self.worker_activated()
        old = self.on_disk()
        self.page.driver.refresh()  # now a page the worker answers
        self.assertIsNotNone(self.controller())
        self.assertEqual(self.build_seen(), ("old", "old"))

        self.change_page()
        self.rebuild()
        new = self.on_disk()
        self.assertNotEqual(old["index.html"], new["index.html"])
        self.assertEqual(self.update(), "installed")
        # The new build waits in a cache of its own beside the old one, each whole.
        self.assertEqual(sorted(self.kept().values(), key=lambda files: files == new), [old, new])

        # While a page of the old build is open, a reload still gets the old build, all of it.
        self.page.driver.refresh()
        self.assertEqual(self.build_seen(), ("old", "old"))
        self.start_windowed()

        # Once no page uses the old worker, the new one takes over and the old build's cache goes.
        self.open(self.server.url)  # the host's root: outside the page's folder
        self.page.wait(lambda: self.page.driver.execute_async_script("""
            const done = arguments[1];
            navigator.serviceWorker.getRegistration(arguments[0]).then(r =>
              done(r && !r.waiting && !r.installing && r.active.state === 'activated'));""", self.url),
                       20, "the new worker to take over")
        self.assertEqual(list(self.kept().values()), [new])

        self.open(self.url)
        self.assertEqual(self.build_seen(), ("new", "new"))
        self.server.close()
        self.page.driver.refresh()
        self.assertEqual(self.build_seen(), ("new", "new"))
        self.expect_draws()

    def test_a_broken_upload_leaves_the_kept_build(self):
        self.assertEqual(self.worker_activated(), self.url)
        old = self.kept()

        def file_missing():
            os.remove(os.path.join(self.served, "data", "font.bmp"))

        def file_of_another_build():  # the worker names bytes the host does not serve
            with open(os.path.join(self.served, "splinora.js"), "a", encoding="utf-8") as f:
                f.write("\n// uploaded after the worker\n")

        for damage in (file_missing, file_of_another_build):
            with self.subTest(damage.__name__):
                self.restore_build()
                self.change_page()
                self.rebuild()
                damage()
                self.assertIn(self.update().split(":")[0], ("redundant", "failed"))
                self.assertEqual(self.kept(), old, "a failed install left files behind or took the kept ones")

        self.server.close()
        self.page.driver.refresh()
        self.assertEqual(self.build_seen(), ("old", "old"))
        self.expect_draws()

    def test_a_host_without_the_worker_lets_it_go(self):
        # A later copy of the page put on the host without its service worker: the old worker must
        # not go on answering with the old build for ever.
        self.worker_activated()
        self.change_page()
        os.remove(os.path.join(self.served, "service-worker.js"))
        self.page.driver.refresh()
        self.assertEqual(self.build_seen(), ("old", "old"))  # this page: still the kept build, whole
        self.page.wait(lambda: self.page.driver.execute_async_script("""
            const done = arguments[0];
            navigator.serviceWorker.getRegistration().then(r => done(!r));"""), 20, "the worker to go")
        self.open(self.server.url)
        self.open(self.url)
        self.assertIsNone(self.controller())
        self.assertEqual(self.build_seen(), ("new", "new"))


class Installable(OfflinePage):
    def test_manifest_names_its_icons_at_their_sizes(self):
        self.worker_activated()
        found = self.page.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(found["url"], self.url + "manifest.webmanifest")
        self.assertEqual(found["errors"], [])
        # Chromium's own judgement of an installable app: manifest, icons, worker.
        self.assertEqual(self.page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])

        manifest = json.loads(found["data"])
        self.assertEqual(manifest["name"], "Splinora")
        self.assertTrue(0 < len(manifest["short_name"]) <= 12)
        self.assertEqual(manifest["display"], "standalone")
        theme = self.page.script("return document.querySelector('meta[name=\"theme-color\"]').content")
        self.assertEqual(manifest["theme_color"], theme)
        # Relative, so that the page works from any folder.
        for key in ("start_url", "scope"):
            self.assertFalse(manifest[key].startswith("/") or ":" in manifest[key], manifest[key])
        self.assertTrue(found["manifest"]["startUrl"].startswith(self.url))
        self.assertEqual(found["manifest"]["scope"], self.url)

        sizes = set()
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                with urllib.request.urlopen(self.url + icon["src"]) as reply:
                    png = reply.read()
                self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                picture = page.decode_png(png)
                self.assertEqual(icon["sizes"], "%dx%d" % (picture.width, picture.height))
                self.assertEqual(icon["type"], "image/png")
                # The program's own picture: its white curve and blue polygon on the scene's black.
                pixels = [picture.at(x, y) for y in range(0, picture.height, 4) for x in range(0, picture.width, 4)]
                for test in (page.is_white, page.is_blue):
                    self.assertTrue(any(test(p) for p in pixels))
                self.assertEqual(picture.at(0, 0), (0, 0, 0))
                sizes.add((icon["sizes"], icon.get("purpose", "any")))
        self.assertLessEqual({("192x192", "any"), ("512x512", "any")}, sizes)

        # The tab's icon is the same picture.
        favicon = self.page.script("return document.querySelector('link[rel=\"icon\"]').href")
        self.assertIn(favicon, [self.url + icon["src"] for icon in manifest["icons"]])


if __name__ == "__main__":
    scenario.main()
