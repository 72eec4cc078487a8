"""The Debian package, built from the programs under test by the script `make deb` runs: its
name and control fields, what it holds and how, the installed programs filling in and sending
a form to a local server with the real nkf and w3m, the installed manual pages rendered by
man, and lintian's verdict on the whole."""

import gzip
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BUILD_DIR, REAL_NKF, SOURCE_DIR, Sandbox, form_encode
from http_server import TestServer

PACKAGING = os.path.join(SOURCE_DIR, "packaging", "deb")
with open(os.path.join(SOURCE_DIR, "tools", "httpget", "curl_options.h")) as options_file:
    CURL_VERSION_NEEDED = re.search(r'#define HTTPGET_CURL_VERSION_TEXT "([0-9.]+)"',
                                    options_file.read()).group(1)
with open(os.path.join(SOURCE_DIR, "VERSION")) as version_file:
    VERSION = version_file.readline().strip()

PROGRAMS = ["usr/bin/vorna", "usr/bin/httpget", "usr/bin/esewww"]
MAN_PAGES = ["usr/share/man/%s/%s.1.gz" % (section, name)
             for section in ("man1", "ja/man1") for name in ("vorna", "httpget", "esewww")]
DOCS = ["usr/share/doc/vorna/copyright", "usr/share/doc/vorna/changelog.gz"]
USAGE_TITLE = ("-------     vorna  Ver %s   -------" % VERSION).encode()

# A Shift-JIS page whose form posts to the server's echo: nkf converts it, vorna asks the text
# field and the menu, httpget sends, esewww shows the echo through w3m.
PAGE = """<html><head>
<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">
</head><body>
<form action="{action}" method=post>
<input type=hidden name=subject value="ご注文">
お名前 <input name=name value="">
<input type=submit name=go value="送信">
</form></body></html>
"""
ANSWERS = "山田 花子\n0\n"  # the name, then the menu's send
PAIRS = [("subject", "ご注文"), ("name", "山田 花子"), ("go", "送信")]

NEEDED_TOOLS = ["dpkg-deb", "dpkg-shlibdeps", "dpkg-gencontrol", "dpkg-parsechangelog"]


def missing(tools):
    return [tool for tool in tools if shutil.which(tool) is None]


def build_package(out, packaging=PACKAGING):
    """Runs the package build on the tested build directory; the .deb goes to `out`."""
    return subprocess.run([os.path.join(packaging, "build"), BUILD_DIR, out],
                          capture_output=True, text=True, timeout=300)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lacking = missing(NEEDED_TOOLS)
        if lacking:
            reason = "the package cannot be built without %s (dpkg-dev)" % " ".join(lacking)
            print("\nskipped: " + reason)
            raise unittest.SkipTest(reason)
        cls.dir = tempfile.mkdtemp(prefix="vorna-deb-")
        built = build_package(cls.dir)
        if built.returncode != 0:
            shutil.rmtree(cls.dir)
            raise AssertionError("packaging/deb/build failed:\n" + built.stderr)
        cls.arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                  text=True, check=True).stdout.strip()
        cls.deb = built.stdout.strip()
        cls.root = os.path.join(cls.dir, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)
        cls.control = os.path.join(cls.dir, "control")
        subprocess.run(["dpkg-deb", "-e", cls.deb, cls.control], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def installed(self, path):
        return os.path.join(self.root, path)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True,
                              text=True, check=True).stdout.strip()

    def test_name_and_control_fields(self):
        self.assertEqual(self.deb, os.path.join(self.dir, "vorna_%s_%s.deb"
                                                % (VERSION, self.arch)))
        for name, value in [("Package", "vorna"), ("Version", VERSION),
                            ("Architecture", self.arch), ("Section", "web"),
                            ("Priority", "optional")]:
            self.assertEqual(self.field(name), value, name)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertGreater(int(self.field("Installed-Size")), 0)
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        for package in ("nkf", "w3m", "libc6", "sensible-utils"):
            self.assertIn(package, depends)
        self.assertTrue(any(d.startswith("libcurl") for d in depends), depends)
        # The libcurl that httpget's options need, no older one.
        [curl] = [d.strip() for d in self.field("Depends").split(",")
                  if d.strip().startswith("libcurl")]
        self.assertEqual(curl, "libcurl4 (>= %s)" % CURL_VERSION_NEEDED)
        # A synopsis and an extended description below it.
        description = self.field("Description").split("\n")
        self.assertGreater(len(description), 2)
        self.assertFalse(description[0].startswith("vorna"), description[0])

    def test_contents_owners_and_modes(self):
        listing = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], capture_output=True,
                                 check=True).stdout
        names = subprocess.run(["tar", "-tv", "--numeric-owner"], input=listing,
                               capture_output=True, check=True).stdout.decode().splitlines()
        files = {}
        for line in names:
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "0/0", line)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", line)
            else:
                files[path.removeprefix("./")] = mode
        self.assertEqual(files, {**{p: "-rwxr-xr-x" for p in PROGRAMS},
                                 **{p: "-rw-r--r--" for p in MAN_PAGES + DOCS}})
        # The programs are stripped: no symbol table, no debugging information.
        for program in PROGRAMS:
            sections = subprocess.run(["readelf", "-SW", self.installed(program)],
                                      capture_output=True, text=True, check=True).stdout
            for section in (".symtab", ".debug_info", ".comment"):
                self.assertNotIn(" %s " % section, sections, program)
        # Compressed without a name or a time stamp, so that builds compare equal.
        for page in MAN_PAGES + DOCS[1:]:
            with open(self.installed(page), "rb") as f:
                header = f.read(10)
            self.assertEqual((header[:3], header[3] & 0x08, header[4:8]),
                             (b"\x1f\x8b\x08", 0, b"\0\0\0\0"), page)

    def test_md5sums_name_every_file(self):
        with open(os.path.join(self.control, "md5sums")) as f:
            sums = dict(reversed(line.split(None, 1)) for line in f.read().splitlines())
        self.assertEqual(sorted(sums), sorted(PROGRAMS + MAN_PAGES + DOCS))
        for path, digest in sums.items():
            with open(self.installed(path), "rb") as f:
                self.assertEqual(hashlib.md5(f.read()).hexdigest(), digest, path)

    def test_copyright_and_changelog(self):
        with open(self.installed(DOCS[0])) as f:
            copyright_text = f.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nLicense: Expat\n", copyright_text)
        with gzip.open(self.installed(DOCS[1]), "rt") as f:
            self.assertEqual(f.readline(), "vorna (%s) unstable; urgency=medium\n" % VERSION)

    def test_installed_usage_names_the_version(self):
        r = subprocess.run([self.installed("usr/bin/vorna")], capture_output=True, timeout=60)
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stderr.split(b"\n")[0], USAGE_TITLE)

    def test_installed_programs_send_a_form(self):
        if REAL_NKF is None or shutil.which("w3m") is None:
            reason = "the installed vorna needs the real nkf and w3m on PATH"
            print("\nskipped: " + reason)
            self.skipTest(reason)
        box = Sandbox()
        self.addCleanup(box.close)
        # Nothing on PATH but the installed programs and the real nkf and w3m.
        for tool in ("nkf", "w3m"):
            os.symlink(shutil.which(tool), os.path.join(box.bin, tool))
        env = {"PATH": os.pathsep.join([self.installed("usr/bin"), box.bin])}
        with TestServer() as server:
            page = PAGE.format(action=server.url("/echo")).encode("cp932")
            server.add_route("/form.htm", page, "text/html; charset=Shift_JIS")
            r = box.run([server.url("/form.htm")], stdin=ANSWERS, env=env,
                        program=self.installed("usr/bin/vorna"))
            self.assertEqual(r.returncode, 0, r)
            fetch, sent = server.requests
        self.assertEqual((fetch.method, fetch.target), ("GET", b"/form.htm"))
        self.assertEqual((sent.method, sent.target, sent.body),
                         ("POST", b"/echo", form_encode(PAIRS, "cp932")))
        # esewww replaced vorna and w3m showed the server's echo of the request.
        self.assertIn(b"POST /echo", r.stdout)

    def test_installed_manual_pages_render_without_warnings(self):
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        for page in MAN_PAGES:
            name = os.path.basename(page).split(".")[0]
            with self.subTest(page=page):
                r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l",
                                    self.installed(page)], capture_output=True, text=True,
                                   env=env, timeout=60)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertIn(name, r.stdout)

    def test_lintian_finds_no_errors(self):
        if shutil.which("lintian") is None:
            reason = "no lintian on PATH"
            print("\nskipped: " + reason)
            self.skipTest(reason)
        r = subprocess.run(["lintian", "--fail-on", "none", self.deb], capture_output=True,
                           text=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], r.stdout)


class ChangelogCheck(unittest.TestCase):
    def test_a_changelog_behind_the_version_stops_the_build(self):
        lacking = missing(["dpkg-parsechangelog"])
        if lacking:
            self.skipTest("no dpkg-parsechangelog (dpkg-dev)")
        # The packaging files beside a VERSION that the changelog has no entry for yet.
        tree = tempfile.mkdtemp(prefix="vorna-deb-tree-")
        self.addCleanup(shutil.rmtree, tree)
        shutil.copytree(PACKAGING, os.path.join(tree, "packaging", "deb"))
        with open(os.path.join(tree, "VERSION"), "w") as f:
            f.write("99.0.0\n")
        out = os.path.join(tree, "out")
        os.mkdir(out)
        r = build_package(out, os.path.join(tree, "packaging", "deb"))
        self.assertEqual(r.returncode, 1, r)
        self.assertIn("newest entry is %s, but VERSION says 99.0.0" % VERSION, r.stderr)
        self.assertEqual(os.listdir(out), [])


if __name__ == "__main__":
    unittest.main()
