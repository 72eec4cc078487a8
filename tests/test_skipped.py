"""Skipped tests are not passed over in silence: ctest lists the corpus tests as skipped when
there is no corpus, and tests/skipped.py, which `make test` runs after ctest, names each skip
with its reason, here the places where the corpus was looked for, and the cases of a test
that skips case by case on one line.

The corpus tests run for real, the unit test and the end-to-end script, under a ctest project
of their own set up as the main build sets up its tests (a GoogleTest skip counts as skipped,
an end-to-end script runs verbosely and ends with 77 when it skipped everything)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import BUILD_DIR, SOURCE_DIR

PROJECT = """cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME PageScan.CorpusInvariants
         COMMAND "%(unit)s" --gtest_filter=PageScan.CorpusInvariants)
set_tests_properties(PageScan.CorpusInvariants PROPERTIES
                     SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]"
                     ENVIRONMENT "VORNA_CORPUS_DIR=%(corpus)s")
add_test(NAME e2e.test_corpus_forms COMMAND "%(python)s" "%(script)s" -v)
set_tests_properties(e2e.test_corpus_forms PROPERTIES SKIP_RETURN_CODE 77
  ENVIRONMENT "VORNA_CORPUS_DIR=%(corpus)s;VORNA_BUILD_DIR=%(build)s;VORNA_SOURCE_DIR=%(source)s")
add_test(NAME e2e.cases COMMAND "%(python)s" "%(cases)s" -v)
add_test(NAME passes COMMAND "%(python)s" -c "print('skipped: no, this one passed')")
"""
# A script whose one test skips each of its cases.
CASES = """import unittest
class Cases(unittest.TestCase):
    def test_each_case(self):
        for n in (1, 2):
            with self.subTest(n=n):
                self.skipTest("not here")
unittest.main()
"""


class SkippedTests(unittest.TestCase):
    def test_the_corpus_tests_say_where_they_looked(self):
        top = tempfile.mkdtemp(prefix="vorna-skips-")
        self.addCleanup(shutil.rmtree, top, True)
        corpus = os.path.join(top, "no-such-corpus")
        project, build = os.path.join(top, "project"), os.path.join(top, "build")
        os.mkdir(project)
        cases = os.path.join(project, "cases.py")
        with open(cases, "w") as f:
            f.write(CASES)
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT % {
                "corpus": corpus, "unit": os.path.join(BUILD_DIR, "vorna_tests"),
                "python": sys.executable, "build": BUILD_DIR, "source": SOURCE_DIR, "cases": cases,
                "script": os.path.join(SOURCE_DIR, "tests", "test_corpus_forms.py")})
        subprocess.run(["cmake", "-S", project, "-B", build], check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        ctest = subprocess.run(["ctest"], cwd=build, capture_output=True, text=True,
                               timeout=300)
        self.assertEqual(ctest.returncode, 0, ctest.stdout)
        for name in ("PageScan.CorpusInvariants", "e2e.test_corpus_forms"):
            self.assertRegex(ctest.stdout, r"\d+ - %s \(Skipped\)" % name.replace(".", r"\."))

        listed = subprocess.run(
            [sys.executable, os.path.join(SOURCE_DIR, "tests", "skipped.py"),
             os.path.join(build, "Testing", "Temporary", "LastTest.log")],
            capture_output=True, text=True, check=True).stdout
        reason = "no corpus of real pages at %s (set VORNA_CORPUS_DIR" % corpus
        self.assertEqual(listed.splitlines()[:3], [
            "", "Skipped, and why (3):",
            "  PageScan.CorpusInvariants: " + reason + " to the directory of pages)"])
        self.assertIn("  e2e.test_corpus_forms test_default_requests_match_a_browser: "
                      + reason, listed)
        self.assertIn("  e2e.cases test_each_case (2 cases): not here\n", listed)
        self.assertNotIn("passed", listed)


if __name__ == "__main__":
    unittest.main()
