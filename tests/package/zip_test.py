"""The Windows zip as built: every relative link of the documents it holds (the README, the changelog
and the notes in docs/) leads to a file inside the zip, so a reader who unzipped it finds what the
README points to.

The zip is SPLINORA_ZIP (build/windows/splinora-<version>-win64.zip, made by the `package` target).
Without it the run is skipped (exit 77); under CI, where tools/test.sh builds it, that is a failure.
"""
import os
import posixpath
import re
import sys
import unittest
import zipfile

ZIP = os.environ.get("SPLINORA_ZIP", "")
SKIP = 77

# A Markdown link or image: [text](target) or ![alt](target), the target up to a space or ")".
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)[^)]*\)")


def relative_links(text):
    """The link targets of a Markdown text that name a file beside it, without their #anchor."""
    # Code spans and blocks hold examples, not links.
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    text = re.sub(r"`[^`\n]*`", "", text)
    for target in LINK.findall(text):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I) or target.startswith("#"):
            continue  # an address, or a place in the same text
        yield target.split("#", 1)[0]


class ZipLinks(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(ZIP)
        self.names = set(self.zip.namelist())

    def tearDown(self):
        self.zip.close()

    def test_the_readme_and_the_changelog_are_at_the_top(self):
        self.assertIn("README.md", self.names)
        self.assertIn("CHANGELOG.md", self.names)

    def test_every_relative_link_of_its_documents_resolves_inside_the_zip(self):
        documents = sorted(n for n in self.names if n.endswith(".md"))
        self.assertIn("docs/first-curves.md", documents)
        broken = []
        for document in documents:
            text = self.zip.read(document).decode("utf-8")
            for target in relative_links(text):
                resolved = posixpath.normpath(posixpath.join(posixpath.dirname(document), target))
                inside = resolved in self.names or any(n.startswith(resolved + "/") for n in self.names)
                if resolved.startswith("../") or not inside:  # a file, or a folder with files
                    broken.append("%s -> %s" % (document, target))
        self.assertEqual(broken, [])


def main():
    if not os.path.isfile(ZIP):
        print("no zip at %r: build it with `cmake --build build/windows --target package`" % ZIP)
        sys.exit(1 if os.environ.get("CI") else SKIP)
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
