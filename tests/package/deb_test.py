"""The Debian package as built, without installing it: its fields, the files it holds and their modes,
the command's handling of its arguments, and what lintian and the desktop and AppStream validators say.

  deb_test.py contents|validators

The package is SPLINORA_DEB (build/linux/splinora_<version>_<arch>.deb, made by the `package` target).
Without it, or without a tool, the run is skipped (exit 77); under CI, where tools/test.sh builds it
and tools/install-deps.sh installs the tools, that is a failure instead.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEB = os.environ.get("SPLINORA_DEB", "")
VERSION = os.environ.get("SPLINORA_VERSION", "")
APP_ID = "org.splinora.Splinora"
SKIP = 77

# Every file the package holds, with its mode; directories are checked by the files in them.
FILES = {
    "usr/bin/splinora": 0o755,
    "usr/lib/splinora/splinora": 0o755,
    "usr/share/splinora/data/font.bmp": 0o644,
    "usr/share/applications/%s.desktop" % APP_ID: 0o644,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID: 0o644,
    "usr/share/mime/packages/splinora.xml": 0o644,
    "usr/share/man/man1/splinora.1.gz": 0o644,
    "usr/share/doc/splinora/copyright": 0o644,
    "usr/share/doc/splinora/changelog.gz": 0o644,
    "usr/share/doc/splinora/README.md.gz": 0o644,
    "usr/share/doc/splinora/CHANGELOG.md.gz": 0o644,
}
ICON_SIZES = (48, 64, 128, 256, 512)
for size in ICON_SIZES:
    FILES["usr/share/icons/hicolor/%dx%d/apps/splinora.png" % (size, size)] = 0o644

TOOLS = {"contents": ["dpkg-deb", "sh", "file"], "validators": ["dpkg-deb", "lintian", "desktop-file-validate",
                                                        "appstreamcli", "man"]}


def run(*command, check=True):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and done.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s" % (" ".join(command), done.returncode, done.stdout))
    return done


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line and not line.startswith("#"))


class Package(unittest.TestCase):
    def launcher(self):
        """The command's text, the folder it changes to and the program it ends in."""
        with open(self.path("usr/bin/splinora"), encoding="utf-8") as f:
            text = f.read()
        folder = re.search(r'^cd "([^"]+)"$', text, re.M)
        program = re.search(r'^exec "([^"]+)" "\$@"$', text, re.M)
        self.assertIsNotNone(folder, "the command changes to no folder:\n" + text)
        self.assertIsNotNone(program, "the command ends in no program:\n" + text)
        return text, folder.group(1), program.group(1)

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="splinora-deb-")
        run("dpkg-deb", "-x", DEB, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, True)

    def path(self, name):
        return os.path.join(self.root, name)


class Contents(Package):
    def test_fields_name_the_version_the_libraries_and_a_description(self):
        fields = run("dpkg-deb", "-f", DEB, "Package", "Version", "Architecture", "Depends", "Maintainer",
                     "Description").stdout
        self.assertIn("Package: splinora\n", fields)
        self.assertIn("Version: %s\n" % VERSION, fields)
        self.assertRegex(fields, r"Architecture: %s\n" % re.escape(run("dpkg", "--print-architecture").stdout.strip()))
        # Computed from the program's libraries: the C library, SDL and zlib at least.
        depends = re.search(r"^Depends: (.*)$", fields, re.M)
        self.assertIsNotNone(depends, fields)
        for library in ("libc6", "libsdl2-2.0-0", "zlib1g"):
            self.assertIn(library, depends.group(1))
        self.assertRegex(fields, r"Maintainer: .+ <[^@>]+@[^>]+>")
        description = fields[fields.index("Description:"):].splitlines()
        self.assertGreaterEqual(len(description), 3, "an extended description follows the synopsis")

    def test_holds_exactly_its_files_owned_by_root_with_their_modes(self):
        listing = run("dpkg-deb", "-c", DEB).stdout.splitlines()
        found = {}
        for line in listing:
            mode, owner, _, _, _, name = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if mode.startswith("-"):
                bits = sum(1 << (8 - i) for i, c in enumerate(mode[1:10]) if c != "-")
                found[name[2:] if name.startswith("./") else name] = bits
            else:
                self.assertTrue(mode.startswith("d"), "only files and folders: " + line)
                self.assertEqual(mode, "drwxr-xr-x", line)
        self.assertEqual({n: oct(m) for n, m in found.items()}, {n: oct(m) for n, m in FILES.items()})

    def test_the_program_and_the_font_are_the_built_ones(self):
        with open(self.path("usr/share/splinora/data/font.bmp"), "rb") as f, \
                open(os.path.join(SOURCE, "data", "font.bmp"), "rb") as g:
            self.assertEqual(f.read(), g.read())
        self.assertIn("ELF", run("file", "-b", self.path("usr/lib/splinora/splinora")).stdout)

    def test_icons_have_the_size_their_folder_names(self):
        for size in ICON_SIZES:
            with open(self.path("usr/share/icons/hicolor/%dx%d/apps/splinora.png" % (size, size)), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))

    def test_the_entries_name_what_the_package_holds(self):
        entry = desktop_entry(self.path("usr/share/applications/%s.desktop" % APP_ID))
        self.assertTrue(os.path.isfile(self.path("usr/bin/" + entry["Exec"].split()[0])), entry["Exec"])
        self.assertTrue(os.path.isfile(self.path("usr/share/icons/hicolor/48x48/apps/%s.png" % entry["Icon"])))
        self.assertEqual(set(entry["Categories"].rstrip(";").split(";")), {"Education", "Graphics"})
        with open(self.path("usr/share/metainfo/%s.metainfo.xml" % APP_ID), encoding="utf-8") as f:
            metainfo = f.read()
        self.assertIn("<id>%s</id>" % APP_ID, metainfo)
        self.assertIn('<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID, metainfo)
        # Every release the changelog dates, this one first, as the changelog orders them.
        with open(os.path.join(SOURCE, "CHANGELOG.md"), encoding="utf-8") as f:
            dated = re.findall(r"(?m)^## \[([0-9.]+)\] - ([0-9-]+)$", f.read())
        releases = re.findall(r'<release version="([^"]+)" date="([^"]+)"/>', metainfo)
        self.assertEqual(releases[0][0], VERSION, metainfo)
        self.assertEqual([r for r in releases if r[0] != VERSION], [d for d in dated if d[0] != VERSION])
        if (VERSION, releases[0][1]) not in dated:
            print("the changelog dates no release %s yet: the package is dated %s" % (VERSION, releases[0][1]))
        # The project has no web site: no address is named, so none can lead nowhere. A screenshot,
        # which needs one, is there only with a home page, and is then one of the repository's pictures.
        shot = re.search(r"<image[^>]*>https://[^/<]+/([^<]+)</image>", metainfo)
        if "<url" not in metainfo:
            self.assertNotRegex(metainfo, r"https?://", metainfo)
        else:
            self.assertIsNotNone(shot, metainfo)
            self.assertTrue(os.path.isfile(os.path.join(SOURCE, shot.group(1))), shot.group(1))

    def test_drawing_files_open_with_the_program(self):
        entry = desktop_entry(self.path("usr/share/applications/%s.desktop" % APP_ID))
        self.assertEqual(entry["Exec"], "splinora %F")
        self.assertEqual(entry["MimeType"], "application/x-splinora;")
        with open(self.path("usr/share/mime/packages/splinora.xml"), encoding="utf-8") as f:
            mime = f.read()
        self.assertIn('<mime-type type="application/x-splinora">', mime)
        self.assertIn('<glob pattern="*.splinora"/>', mime)

    def test_the_command_starts_the_program_in_the_folder_of_its_font(self):
        run("sh", "-n", self.path("usr/bin/splinora"))
        _, folder, program = self.launcher()
        self.assertTrue(os.path.isfile(self.path(folder.lstrip("/") + "/data/font.bmp")), folder)
        self.assertTrue(os.path.isfile(self.path(program.lstrip("/"))), program)

    def test_the_command_passes_arguments_on_in_order_with_paths_made_absolute(self):
        # The package's own command, with its two paths turned to a scratch folder and a program that
        # writes down its working folder and arguments, started from another folder.
        launcher, folder, program = self.launcher()
        work = tempfile.mkdtemp(prefix="splinora-launcher-")
        self.addCleanup(shutil.rmtree, work, True)
        data, caller = os.path.join(work, "share"), os.path.join(work, "caller dir")
        os.makedirs(data)
        os.makedirs(caller)
        stub = os.path.join(work, "program")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\npwd > "%s/seen"\nfor a do printf "%%s\\n" "$a"; done >> "%s/seen"\n' % (work, work))
        os.chmod(stub, 0o755)
        command = os.path.join(work, "splinora")
        with open(command, "w") as f:
            f.write(launcher.replace('cd "%s"' % folder, 'cd "%s"' % data)
                    .replace('exec "%s"' % program, 'exec "%s"' % stub))
        os.chmod(command, 0o755)
        # Read as the program reads them: options stay, the save folder in either spelling and every
        # file become absolute, and "--" still ends the options when the program sees it.
        cases = [  # argument, what the program gets
            ("curve.splinora", caller + "/curve.splinora"),
            ("sub/two words.splinora", caller + "/sub/two words.splinora"),
            ("../up.splinora", caller + "/../up.splinora"),
            ("/tmp/absolute.splinora", "/tmp/absolute.splinora"),
            ("-", caller + "/-"),
            ("-o", "-o"),
            ("--help", "--help"),
            ("", ""),
            ("--save-dir", "--save-dir"),
            ("saved", caller + "/saved"),
            ("--save-dir", "--save-dir"),
            ("-odd folder", caller + "/-odd folder"),
            ("--save-dir", "--save-dir"),
            ("--", caller + "/--"),
            ("--save-dir=out", "--save-dir=" + caller + "/out"),
            ("--save-dir=/abs", "--save-dir=/abs"),
            ("--save-dir=", "--save-dir="),
            ("--save-dirs=rel", "--save-dirs=rel"),
            ("--", "--"),
            ("-dash.splinora", caller + "/-dash.splinora"),
            ("--save-dir", caller + "/--save-dir"),
            ("--", caller + "/--"),
            ("later.splinora", caller + "/later.splinora"),
        ]
        subprocess.run([command] + [c[0] for c in cases], cwd=caller, check=True)
        with open(os.path.join(work, "seen")) as f:
            seen = f.read().split("\n")
        self.assertEqual(seen[0], data, "the working folder")
        self.assertEqual(seen[1:-1], [c[1] for c in cases])


    def test_the_command_and_its_program_answer_help_and_a_wrong_option_without_a_window(self):
        # The package's command ending in the package's program: the usage and its exit codes come
        # before any display is opened, so none is given.
        launcher, folder, program = self.launcher()
        work = tempfile.mkdtemp(prefix="splinora-usage-")
        self.addCleanup(shutil.rmtree, work, True)
        command = os.path.join(work, "splinora")
        with open(command, "w") as f:
            f.write(launcher.replace('cd "%s"' % folder, 'cd "%s"' % self.path(folder.lstrip("/")))
                    .replace('exec "%s"' % program, 'exec "%s"' % self.path(program.lstrip("/"))))
        os.chmod(command, 0o755)
        env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="")
        cases = [  # arguments, exit code, the stream the usage goes to, the line before it
            (["--help"], 0, "stdout", ""),
            (["curve.splinora", "-h"], 0, "stdout", ""),
            (["curve.splinora", "--version"], 2, "stderr", 'splinora: unknown option "--version"\n'),
            (["--save-dir="], 2, "stderr", "splinora: --save-dir needs a folder\n"),
            (["--save-dir", ""], 2, "stderr", "splinora: --save-dir needs a folder\n"),
            (["--", ""], 2, "stderr", "splinora: an empty argument names no drawing\n"),
        ]
        for arguments, code, stream, before in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([command] + arguments, cwd=work, env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True, timeout=60)
                self.assertEqual(done.returncode, code, done.stderr)
                told, other = (done.stdout, done.stderr) if stream == "stdout" else (done.stderr, done.stdout)
                self.assertTrue(told.startswith(before + "Usage: splinora [--save-dir DIR] [--] [FILE.splinora]...\n"),
                                told)
                self.assertEqual(other, "")


class Validators(Package):
    def test_lintian_reports_no_error(self):
        out = run("lintian", "--display-info", "--tag-display-limit", "0", DEB, check=False).stdout
        print(out)
        errors = [line for line in out.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])

    def test_the_desktop_entry_validates(self):
        done = run("desktop-file-validate", self.path("usr/share/applications/%s.desktop" % APP_ID), check=False)
        print(done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout)
        # Hints are advice (two main categories are asked for); errors and warnings are faults.
        self.assertNotRegex(done.stdout, r": (error|warning): ")

    def test_the_metainfo_validates(self):
        done = run("appstreamcli", "validate", "--no-net", "--pedantic",
                   self.path("usr/share/metainfo/%s.metainfo.xml" % APP_ID), check=False)
        print(done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertNotRegex(done.stdout, r"(?m)^[EW]: ")

    def test_the_manual_page_renders_without_warnings(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        done = subprocess.run(["man", "--warnings", "-l", self.path("usr/share/man/man1/splinora.1.gz")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        self.assertIn("draw Bezier and Ferguson curves", done.stdout)


def main():
    part = sys.argv[1] if len(sys.argv) > 1 else ""
    if part not in TOOLS:
        sys.exit("usage: deb_test.py contents|validators")
    ci = bool(os.environ.get("CI"))
    missing = [t for t in TOOLS[part] if shutil.which(t) is None]
    if not DEB or not os.path.isfile(DEB) or missing:
        why = ("no package at " + (DEB or "(SPLINORA_DEB unset)") + " (cmake --build build/linux --target package)"
               if not DEB or not os.path.isfile(DEB) else "missing " + ", ".join(missing))
        print(("FAILED under CI: " if ci else "skipped: ") + why)
        sys.exit(1 if ci else SKIP)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Contents if part == "contents" else Validators)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
