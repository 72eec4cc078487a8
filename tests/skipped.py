#!/usr/bin/env python3
"""Lists the tests that a ctest run skipped, each with its reason, from ctest's log:

    tests/skipped.py BUILD/Testing/Temporary/LastTest.log      (`make test` runs it)

ctest shows the output of failed tests only, so a test skipped for want of a corpus, a program
or the superuser would otherwise pass by without a word. Read are GoogleTest's skips (the
message after "Skipped", then "[  SKIPPED ]") and those of the end-to-end scripts, which run
verbosely ("NAME (ID) ... skipped 'REASON'", indented for each skipped case of a subTest).
The cases of one test skipped for one reason stand on one line. Prints nothing when nothing
was skipped."""

import ast
import re
import sys

TEST = re.compile(r"^\d+/\d+ Test: (.+)$")
GTEST_SKIP = re.compile(r"^\S.*: Skipped\n(.*?)\n*^\[  SKIPPED \] (\S+)", re.M | re.S)
UNITTEST_NAME = re.compile(r"^\s*(\w+) \([\w.]+\)(?: \(.*\))? \.\.\. ")
UNITTEST_SKIP = re.compile(r"skipped ('.*'|\".*\")$")


def outputs(log):
    """[(ctest name, its output)] in the order of the log."""
    found = []
    name, lines, inside = None, [], False
    for line in log.split("\n"):
        match = TEST.match(line)
        if match:
            name, lines, inside = match.group(1), [], False
        elif line == "<end of output>":
            if name is not None:
                found.append((name, "\n".join(lines[1:])))  # after the dashes under "Output:"
            name, inside = None, False
        elif inside:
            lines.append(line)
        elif line == "Output:" and name is not None:
            inside = True
    return found


def skips(name, output):
    """[(test, reason)] of one ctest entry's output."""
    found = [(test, " ".join(reason.split())) for reason, test in GTEST_SKIP.findall(output)]
    unit = None
    for line in output.split("\n"):
        match = UNITTEST_NAME.match(line)
        if match:
            unit = match.group(1)
        match = UNITTEST_SKIP.search(line)
        if match:
            found.append(("%s %s" % (name, unit) if unit else name,
                          ast.literal_eval(match.group(1))))
            unit = None
    return found


def main():
    if len(sys.argv) != 2:
        print("usage: tests/skipped.py LASTTEST_LOG", file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
            log = f.read()
    except OSError as error:
        print("tests/skipped.py: %s" % error, file=sys.stderr)
        return 1
    cases = {}  # (test, reason) -> how many cases, in the order of the log
    for name, output in outputs(log):
        for skip in skips(name, output):
            cases[skip] = cases.get(skip, 0) + 1
    if cases:
        print("\nSkipped, and why (%d):" % len(cases))
        for (test, reason), count in cases.items():
            print("  %s%s: %s" % (test, " (%d cases)" % count if count > 1 else "", reason))
    return 0


if __name__ == "__main__":
    sys.exit(main())
