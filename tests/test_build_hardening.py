"""The built programs carry the hardening Debian builds its packages with (dpkg-buildflags):
a stack protector, stack-clash probes, control-flow protection, fortified string and stdio
calls, a position-independent program, read-only relocations bound at start. And the install
(`make install` into a prefix, on the build under test) makes its directories 0755, the
programs 0755 and the manual pages 0644 whatever the umask."""

import glob
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from harness import BUILD_DIR, SOURCE_DIR, build_setting, main, sanitized_build

PROGRAMS = ["vorna", "httpget", "esewww"]


def tool_output(*args):
    return subprocess.run(list(args), capture_output=True, text=True, check=True,
                          timeout=120).stdout


class Hardening(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build_type = build_setting("CMAKE_BUILD_TYPE") or ""
        reason = None
        if sanitized_build() or build_type.lower() == "debug":
            reason = "a %s build is not optimized: the hardening is for optimized builds" % (
                "sanitizer" if sanitized_build() else "debug")
        elif not all(shutil.which(tool) for tool in ("readelf", "objdump")):
            reason = "no readelf and objdump on PATH (binutils)"
        if reason:
            print("\nskipped: " + reason)
            raise unittest.SkipTest(reason)

    def program(self, name):
        return os.path.join(BUILD_DIR, name)

    def test_stack_protector_and_fortified_calls(self):
        for name in PROGRAMS:
            with self.subTest(name):
                imported = tool_output("readelf", "--dyn-syms", "-W", self.program(name))
                self.assertIn("__stack_chk_fail", imported)
                self.assertRegex(imported, r"__\w+_chk@")  # __snprintf_chk, __memcpy_chk...

    def test_stack_clash_probes(self):
        # A frame larger than a page is entered page by page, each touched on the way.
        for name in PROGRAMS:
            with self.subTest(name):
                code = tool_output("objdump", "-d", "--no-show-raw-insn", self.program(name))
                self.assertTrue(re.search(r"\sor[q]?\s+\$0x0,\(%rsp\)", code), name)

    def test_control_flow_protection(self):
        # Every function that may be called indirectly begins with endbr64, main too; every
        # object of the programs is marked for IBT and shadow stacks. (The linked programs
        # carry the mark only where the C library's start files do too.)
        for name in PROGRAMS:
            with self.subTest(name):
                code = tool_output("objdump", "-d", "--disassemble=main", "--no-show-raw-insn",
                                   self.program(name))
                entry = code.split("<main>:", 1)[1].strip().splitlines()[0]
                self.assertIn("endbr64", entry)
        own = []
        for path in glob.glob(os.path.join(BUILD_DIR, "CMakeFiles", "*.dir", "**", "*.o"),
                              recursive=True):
            target, source = re.match(r".*/CMakeFiles/([^/]+)\.dir/(.*)\.o$", path).groups()
            # The objects of the programs' own sources (not one of a source since removed).
            if re.fullmatch(r"vorna_[a-z]+|vorna|httpget|esewww", target) and \
                    os.path.exists(os.path.join(SOURCE_DIR, source)):
                own.append(path)
        self.assertTrue(own)
        for path in own:
            notes = tool_output("readelf", "-n", path)
            self.assertIn("x86 feature: IBT, SHSTK", notes, path)

    def test_position_independent_and_relocations_read_only(self):
        for name in PROGRAMS:
            with self.subTest(name):
                header = tool_output("readelf", "-h", "-l", "-d", "-W", self.program(name))
                self.assertRegex(header, r"Type:\s+DYN")
                self.assertIn("GNU_RELRO", header)
                self.assertRegex(header, r"\(FLAGS\)\s+BIND_NOW")
                self.assertRegex(header, r"\(FLAGS_1\)\s+Flags: NOW PIE")


class InstallModes(unittest.TestCase):
    def test_whatever_the_umask(self):
        for mask in (0o077, 0o000):
            with self.subTest(umask="%03o" % mask):
                root = tempfile.mkdtemp(prefix="vorna-install-")
                self.addCleanup(shutil.rmtree, root, True)
                prefix = os.path.join(root, "usr", "local")

                def with_umask(mask=mask):
                    os.umask(mask)
                made = subprocess.run(["make", "-s", "-C", SOURCE_DIR, "install",
                                       "BUILD=" + BUILD_DIR, "PREFIX=" + prefix, "JOBS=2"],
                                      capture_output=True, timeout=600, preexec_fn=with_umask)
                self.assertEqual(made.returncode, 0, made.stderr[-2000:])
                modes = {}
                for here, dirs, files in os.walk(os.path.join(root, "usr")):
                    for entry in dirs + files:
                        path = os.path.join(here, entry)
                        modes[os.path.relpath(path, root)] = stat.S_IMODE(os.lstat(path).st_mode)
                programs = {os.path.join("usr", "local", "bin", p) for p in PROGRAMS}
                pages = {p for p in modes if p.endswith(".1")}
                self.assertEqual(len(pages), 6)
                for path, mode in sorted(modes.items()):
                    expected = 0o755 if path in programs or path not in pages else 0o644
                    self.assertEqual(oct(mode), oct(expected), path)
                self.assertEqual(programs - set(modes), set())


if __name__ == "__main__":
    main()
