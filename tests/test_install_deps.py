"""scripts/install-deps and the commands that call it: each asks for its own package lists and
no others, installs what is missing as root, and otherwise names it with the line to run and
stops the command.

The system is stood in for by small programs first on PATH: `dpkg-query` reports the packages
a case names as missing (or as removed, its configuration kept), `id -u` gives the case's user,
`apt-get` and `cmake` record how they were called, and `sudo` is there when a case says so.
So every case runs for any user, and nothing is ever installed."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import SOURCE_DIR

INSTALL_DEPS = os.path.join(SOURCE_DIR, "scripts", "install-deps")

STAND_INS = {
    "dpkg-query": """
echo "$@" >>"$LOG.dpkg-query"
for package do :; done
case " $ABSENT " in *" $package "*)
  echo "dpkg-query: no packages found matching $package" >&2; exit 1 ;; esac
case " $REMOVED " in *" $package "*) printf 'deinstall ok config-files'; exit 0 ;; esac
printf 'install ok installed'""",
    "id": '[ "$1" = -u ] && echo "$STAND_IN_UID"',
    "apt-get": """
echo "DEBIAN_FRONTEND=$DEBIAN_FRONTEND $*" >>"$LOG.apt-get"
[ "$1" != install ] || [ -z "$APT_FAILS" ] || exit 100""",
    "cmake": 'echo "$*" >>"$LOG.cmake"',
}

NOT_ROOT = "1000"
SUDO_LINE = "Install them with:  sudo apt-get update && sudo apt-get install -y"
ROOT_LINE = "Install them as root with:  apt-get update && apt-get install -y"


class Box:
    """A directory of stand-ins, and runs of a command with them first on PATH."""

    def __init__(self, sudo=False, system_path=False):
        self.dir = tempfile.mkdtemp(prefix="vorna-deps-")
        os.chmod(self.dir, 0o755)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        os.chmod(self.bin, 0o755)
        self.log = os.path.join(self.dir, "log")
        scripts = dict(STAND_INS, sudo="exec \"$@\"") if sudo else STAND_INS
        for name, body in scripts.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(path, 0o755)
        # The script itself needs no program but these; a command run by make needs make.
        self.path = self.bin + (":/usr/bin:/bin" if system_path else "")

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run(self, args, absent=(), removed=(), uid=NOT_ROOT, apt_fails=False, preexec=None,
            cwd=SOURCE_DIR):
        env = {"PATH": self.path, "LOG": self.log, "ABSENT": " ".join(absent),
               "REMOVED": " ".join(removed), "STAND_IN_UID": uid,
               "APT_FAILS": "yes" if apt_fails else "", "LANG": "C"}
        return subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True,
                              timeout=60, preexec_fn=preexec)

    def calls(self, program):
        try:
            with open(self.log + "." + program) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []


class InstallDeps(unittest.TestCase):
    def box(self, **kwargs):
        box = Box(**kwargs)
        self.addCleanup(box.close)
        return box

    def test_cases(self):
        # (what, lists, absent, removed, uid, sudo on PATH, apt-get fails, exit code,
        #  the line standard error ends with (None: nothing on it), the packages named,
        #  apt-get's calls). An absent or removed package not named must not be mentioned.
        cases = (
            ("another list's package is missing", ["build", "test"], ["hyperfine", "clang"],
             [], NOT_ROOT, False, False, 0, None, [], []),
            ("a named list's package is missing", ["build", "test"],
             ["libgtest-dev", "hyperfine"], [], NOT_ROOT, False, False, 1,
             ROOT_LINE + " libgtest-dev", ["libgtest-dev"], []),
            ("the same where sudo is installed", ["build", "test"],
             ["libgtest-dev", "hyperfine"], [], NOT_ROOT, True, False, 1,
             SUDO_LINE + " libgtest-dev", ["libgtest-dev"], []),
            ("removed, its configuration kept", ["bench"], [], ["hyperfine"], NOT_ROOT,
             False, False, 1, ROOT_LINE + " hyperfine", ["hyperfine"], []),
            ("lists named together", ["demo", "bench"],
             ["nkf", "w3m", "python3", "hyperfine", "clang"], [], NOT_ROOT, False, False, 1,
             ROOT_LINE + " nkf w3m python3 hyperfine", ["nkf", "w3m", "python3", "hyperfine"],
             []),
            ("root installs what is missing", ["build", "test"],
             ["libgtest-dev", "tmux", "hyperfine"], [], "0", False, False, 0, None,
             ["libgtest-dev", "tmux"],
             ["DEBIAN_FRONTEND= update",
              "DEBIAN_FRONTEND=noninteractive install -y libgtest-dev tmux"]),
            ("root, nothing missing", ["fuzz"], ["hyperfine"], [], "0", False, False, 0, None,
             [], []),
            ("root, apt-get fails", ["fuzz"], ["clang"], [], "0", False, True, 100, None,
             ["clang"],
             ["DEBIAN_FRONTEND= update", "DEBIAN_FRONTEND=noninteractive install -y clang"]),
            ("an unknown list", ["build", "tests"], ["libgtest-dev"], [], "0", False, False,
             2, "no list called 'tests' (lists: build test demo bench fuzz deb style)", [], []),
            ("no list", [], ["libgtest-dev"], [], "0", False, False, 2,
             "usage: scripts/install-deps LIST...  (lists: build test demo bench fuzz deb style)",
             [], []),
        )
        for (what, lists, absent, removed, uid, sudo, apt_fails, code, line, named,
             apt_calls) in cases:
            with self.subTest(what):
                box = self.box(sudo=sudo)
                r = box.run([INSTALL_DEPS] + lists, absent, removed, uid, apt_fails)
                self.assertEqual(r.returncode, code, r)
                if line is None:
                    self.assertEqual(r.stderr, "")
                else:
                    self.assertTrue(r.stderr.endswith(line + "\n"), r.stderr)
                said = r.stdout + r.stderr
                for package in absent + removed:
                    (self.assertIn if package in named else self.assertNotIn)(package, said)
                if not named and code == 0:
                    self.assertEqual(r.stdout, "")
                self.assertEqual(box.calls("apt-get"), apt_calls)
                if code == 2:
                    self.assertEqual(box.calls("dpkg-query"), [], "nothing is looked at")

    def test_each_command_asks_for_its_own_lists(self):
        # As another user with every package missing, each command stops at once and names
        # the packages of its own lists: the benchmark's and the fuzzers' stay out of the rest.
        everything = ["cmake", "make", "g++", "pkg-config", "libcurl4-openssl-dev",
                      "libgtest-dev", "python3", "openssl", "nkf", "w3m", "tmux", "screen",
                      "chromium", "python3-django", "python3-django-formtools", "python3-flask",
                      "python3-flaskext.wtf", "php-cli", "dpkg-dev", "lintian", "man-db",
                      "groff-base", "libbenchmark-dev", "hyperfine", "time", "clang",
                      "libclang-rt-14-dev", "clang-format", "clang-tidy"]
        build = tempfile.mkdtemp(prefix="vorna-deps-build-")
        self.addCleanup(shutil.rmtree, build, True)
        make = ["make", "--no-print-directory", "BUILD=" + build]
        for command, named, not_named in (
                (make, ["cmake", "libcurl4-openssl-dev"],
                 ["libgtest-dev", "nkf", "chromium", "hyperfine"]),
                (make + ["install"], ["cmake"], ["libgtest-dev", "nkf", "hyperfine"]),
                (make + ["test"],
                 ["cmake", "libgtest-dev", "tmux", "screen", "chromium", "python3-django",
                  "python3-django-formtools", "python3-flaskext.wtf", "php-cli", "lintian",
                  "groff-base"],
                 ["hyperfine", "clang", "libbenchmark-dev", "clang-format", "clang-tidy"]),
                (make + ["demo"], ["cmake", "nkf", "w3m"],
                 ["libgtest-dev", "chromium", "hyperfine", "python3-django",
                  "python3-django-formtools", "php-cli"]),
                (make + ["bench"], ["cmake", "hyperfine", "time", "libbenchmark-dev"],
                 ["libgtest-dev", "clang"]),
                (["fuzz/run"], ["cmake", "clang", "libclang-rt-14-dev"],
                 ["libgtest-dev", "hyperfine", "clang-format"]),
                (["scripts/check-format"], ["clang-format", "clang-tidy"],
                 ["cmake", "libgtest-dev", "clang"]),
                (["scripts/check-tidy"], ["clang-format", "clang-tidy"],
                 ["cmake", "libgtest-dev", "clang"])):
            with self.subTest(" ".join(command[3:] or command[:1])):
                box = self.box(system_path=True)
                r = box.run(command, absent=everything)
                self.assertNotEqual(r.returncode, 0, r)
                line = [s for s in r.stderr.splitlines() if "apt-get install -y" in s]
                self.assertEqual(len(line), 1, r.stderr)
                packages = line[0].split("apt-get install -y", 1)[1].split()
                for package in named:
                    self.assertIn(package, packages)
                for package in not_named:
                    self.assertNotIn(package, packages)
                self.assertEqual(box.calls("cmake"), [], "the command stopped")
        # With the build packages alone, `make` goes on to configure and build.
        box = self.box(system_path=True)
        r = box.run(make, absent=everything[5:])
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(box.calls("cmake")[-1].split()[:2], ["--build", build])

    def test_a_real_other_user_is_told_the_line(self):
        # The same check as the cases above, with the system's own `id` run by user 65534.
        if os.geteuid() != 0:
            self.skipTest("needs the superuser, to run the script as another user")
        box = self.box(system_path=True)
        os.remove(os.path.join(box.bin, "id"))
        script = os.path.join(box.dir, "install-deps")
        shutil.copy(INSTALL_DEPS, script)
        os.chmod(script, 0o755)

        def become():
            os.setgid(65534)
            os.setuid(65534)
        for absent, code in ((["hyperfine"], 0), (["libgtest-dev"], 1)):
            r = box.run([script, "build", "test"], absent=absent, preexec=become, cwd=box.dir)
            self.assertEqual(r.returncode, code, r)
            if code:
                self.assertIn("apt-get update && ", r.stderr)
                self.assertRegex(r.stderr, r"apt-get install -y libgtest-dev\n$")
            else:
                self.assertEqual(r.stderr, "")
            self.assertEqual(box.calls("apt-get"), [])


class ConfigureWithoutTestPackages(unittest.TestCase):
    def test_the_tests_are_left_out_with_a_word(self):
        # The programs' configure needs neither GoogleTest nor Python: without either, the
        # tests are left out and the configure says so.
        for missing, said in (("GTest", "GoogleTest not found"),
                              ("Python3", "Python 3 not found")):
            with self.subTest(missing):
                build = tempfile.mkdtemp(prefix="vorna-deps-configure-")
                self.addCleanup(shutil.rmtree, build, True)
                r = subprocess.run(["cmake", "-S", SOURCE_DIR, "-B", build,
                                    "-DCMAKE_DISABLE_FIND_PACKAGE_%s=ON" % missing],
                                   capture_output=True, text=True, timeout=120)
                self.assertEqual(r.returncode, 0, r)
                self.assertIn("The tests are left out: " + said, r.stdout)
                targets = subprocess.run(["cmake", "--build", build, "--target", "help"],
                                         capture_output=True, text=True, check=True).stdout
                self.assertIn("vorna", targets.split())
                self.assertNotIn("vorna_tests", targets)
                self.assertFalse(os.path.exists(os.path.join(build, "CTestTestfile.cmake")))


if __name__ == "__main__":
    unittest.main()
