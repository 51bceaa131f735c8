"""Real downloads of the page: Chromium saves them, as a browser allowed to download does, into a
temporary folder of the scenario's (DevTools' Browser.setDownloadBehavior), where they are counted
and read. The page counts what it handed to the browser (body's data-downloads), so a scenario can
wait for that and then for the same number of finished files: nothing more, nothing less."""
import os
import shutil
import tempfile


class Downloads:
    def __init__(self, page):
        self.page = page
        self.folder = tempfile.mkdtemp(prefix="splinora-downloads-")
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.folder})
        self.seen = []

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def finished(self):
        """The files that have landed whole (Chromium writes into a .crdownload first)."""
        return sorted(name for name in os.listdir(self.folder) if not name.endswith(".crdownload"))

    def handed_over(self):
        return int(self.page.script("return document.body.dataset.downloads || '0'"))

    def expect(self, count, what):
        """Waits for `count` more downloads handed over and landed; returns the new file names."""
        wanted = len(self.seen) + count
        self.page.wait(lambda: self.handed_over() >= wanted, 30, what + " handed to the browser")
        self.page.wait(lambda: len(self.finished()) >= wanted and not any(
            name.endswith(".crdownload") for name in os.listdir(self.folder)), 30, what + " in the download folder")
        assert self.handed_over() == wanted, "%d downloads handed over for %d" % (self.handed_over(), wanted)
        names = self.finished()
        assert len(names) == wanted, "%d files downloaded for %d: %s" % (len(names), wanted, names)
        new = [name for name in names if name not in self.seen]
        self.seen = names
        return sorted(new)

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()
