"""The manual pages in doc/ and doc/ja/: each formats without a warning in groff and in man,
has a NAME section that mandb can index, carries no version number, quotes the program's own
texts as the program has them, and the Japanese page states the same facts as the English one.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SOURCE_DIR, program_texts, system_limits  # noqa: E402

PROGRAMS = ("vorna", "httpget", "esewww")
PAGES = [os.path.join("doc", lang, name + ".1")
         for lang in ("", "ja") for name in PROGRAMS]

# Line lengths of narrow terminals (man gives groff the width less 2), down to 24 columns.
NARROW_LINE_LENGTHS = (22, 30, 40, 60)

# The system's texts that vorna.1 quotes, by their names in src/common/text_list.h.
QUOTED_TEXTS = (
    "kTextConverting", "kTextScanning", "kTextWrapped", "kTextUrlTooLong", "kTextStringTooLong",
    "kTextRecordTooLong", "kTextLineTooLong",
    "kTextInputEnded", "kTextAskKanjiCode", "kTextAskSubmitButton", "kTextEnterPlease",
    "kTextSingleChoicePrompt", "kTextSingleRetry", "kTextMultiplePageHeader",
    "kTextNextListPrompt", "kTextSinglePageHeader", "kTextCurrentChoicePrompt",
    "kTextMenu", "kTextMenuPrompt", "kTextAnswerMenu", "kTextSaveNamePrompt", "kTextNotShiftJis",
    "kTextAreaKeys",
    "kTextCannotCreate", "kMarkRadioOff", "kMarkRadioOn", "kMarkCheckOff", "kMarkCheckOn",
    "kMarkOptionOpenOff", "kMarkOptionCloseOff", "kMarkOptionOpenOn", "kMarkOptionCloseOn",
)


def page_path(page):
    return os.path.join(SOURCE_DIR, page)


def read_page(page):
    with open(page_path(page), encoding="utf-8") as f:
        return f.read()


def require(program):
    """Skips the test, saying why, when `program` is not on PATH."""
    if shutil.which(program) is None:
        reason = "no %s on PATH (%s)" % (program, os.environ.get("PATH", ""))
        print("\nskipped: " + reason)
        raise unittest.SkipTest(reason)


def run_group(argv, timeout):
    """Runs argv in a process group of its own; (exit status, standard error), or (None, ...)
    when it did not end in time: then the whole group is killed, troff under groff too."""
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        _, stderr = proc.communicate(timeout=timeout)
        return proc.returncode, stderr
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        _, stderr = proc.communicate()
        return None, stderr


def plain_text(roff):
    """The page's text without comments and without the escapes that only set fonts,
    spacing or line joins, '\\-' read as '-'."""
    lines = [line for line in roff.split("\n") if not line.startswith((".\\\"", "'\\\""))]
    text = "\n".join(lines)
    text = re.sub(r"\\f(?:\[[^]]*\]|\(..|.)", "", text)
    text = re.sub(r"\\[&%c|^]", "", text)
    return text.replace("\\-", "-").replace("\\(lq", "\u201c").replace("\\(rq", "\u201d")


def name_line(roff):
    """The NAME section's line, as man shows it: 'vorna - fill in ...'."""
    match = re.search(r"^\.SH (?:NAME|名前)\n(.+)$", roff, re.M)
    if not match:
        return None
    return plain_text(match.group(1))


def squeezed(text):
    """Text without any whitespace, so that a line broken by the formatter still matches."""
    return re.sub(r"\s+", "", text)


def fixed_parts(text):
    """The parts of a text that every showing of it holds: the lines of it without the
    printf conversions, blanks at their ends dropped."""
    parts = []
    for piece in re.split(r"%(?:zu|[ds])|\n", text):
        piece = piece.strip(" ")
        if piece:
            parts.append(piece)
    return parts


def facts(roff):
    """What a translation must keep as it is: options, file names, variables, numbers."""
    # Indents of tagged and indented paragraphs are layout, not facts.
    text = "\n".join(line for line in plain_text(roff).split("\n")
                     if not line.startswith((".TP", ".IP", ".RS")))
    found = set()
    found |= set(re.findall(r"(?<![\w/-])--?[A-Za-z][\w-]*", text))
    found |= set(re.findall(r"tmp_\w+\.\$\$\$|__[A-Z0-9]+_*(?:\.bod|\.hed)?", text))
    found |= set(re.findall(r"\b(?:[A-Z][A-Z0-9]*_[A-Z0-9_]+|PATH|LANG)\b", text))
    found |= set(re.findall(r"\b\d{2,}\b", text))
    return found


class Formatting(unittest.TestCase):
    def test_groff_formats_every_page_without_a_warning(self):
        require("groff")
        for page in PAGES:
            with self.subTest(page=page):
                p = subprocess.run(["groff", "-ww", "-z", "-man", "-K", "utf8", "-T", "utf8",
                                    page_path(page)], capture_output=True, timeout=60)
                self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace"))
                self.assertEqual(p.stderr, b"")

    def test_groff_ends_on_narrow_terminals_too(self):
        # groff's Japanese line breaking can loop for ever on a line that is too narrow for
        # an unbreakable stretch next to a character that may not begin or end a line.
        require("groff")
        for page in PAGES:
            for width in NARROW_LINE_LENGTHS:
                with self.subTest(page=page, width=width):
                    returncode, stderr = run_group(
                        ["groff", "-man", "-K", "utf8", "-T", "utf8", "-rLL=%dn" % width,
                         page_path(page)], timeout=20)
                    self.assertIsNotNone(returncode, "groff did not end at %dn" % width)
                    self.assertEqual(returncode, 0, stderr.decode(errors="replace"))

    def test_man_shows_every_page_without_a_warning_and_with_its_name(self):
        require("man")
        home = tempfile.mkdtemp(prefix="vorna-man-")
        self.addCleanup(shutil.rmtree, home, True)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "LC_ALL": "C.UTF-8", "MANWIDTH": "80"}
        for page in PAGES:
            with self.subTest(page=page):
                p = subprocess.run(["man", "--warnings", "-l", page_path(page)], env=env,
                                   capture_output=True, timeout=60)
                self.assertEqual(p.returncode, 0, p.stderr.decode(errors="replace"))
                self.assertEqual(p.stderr.decode(errors="replace"), "")
                name = name_line(read_page(page))
                self.assertIsNotNone(name, "no NAME section")
                self.assertIn(squeezed(name), squeezed(p.stdout.decode("utf-8")))

    def test_lexgrog_finds_the_name_that_mandb_indexes(self):
        require("lexgrog")
        for page in PAGES:
            with self.subTest(page=page):
                p = subprocess.run(["lexgrog", page_path(page)], capture_output=True,
                                   timeout=60)
                self.assertEqual(p.returncode, 0, p)
                name = name_line(read_page(page))
                self.assertIn('"%s"' % name, p.stdout.decode("utf-8"))


class Content(unittest.TestCase):
    def test_each_title_line_has_the_date_and_source_and_no_version(self):
        for page in PAGES:
            with self.subTest(page=page):
                title = re.search(r"^\.TH (.*)$", read_page(page), re.M)
                self.assertIsNotNone(title)
                fields = re.findall(r'"[^"]*"|\S+', title.group(1))
                program = os.path.basename(page)[:-2]
                self.assertEqual(fields[:4], [program.upper(), "1", "2026-12-20", "vorna"])
                self.assertNotRegex(title.group(1), r"\d+\.\d+", "a version number")

    def test_vorna_pages_quote_the_texts_the_program_shows(self):
        texts = {name: readable for name, (readable, _) in program_texts().items()}
        for page in ("doc/vorna.1", "doc/ja/vorna.1"):
            shown = plain_text(read_page(page))
            for name in QUOTED_TEXTS:
                self.assertIn(name, texts, "no %s in text_list.h" % name)
                for part in fixed_parts(texts[name]):
                    with self.subTest(page=page, text=name):
                        self.assertTrue(part in shown, "%r is not quoted" % part)

    def test_vorna_pages_state_the_limits_the_program_has(self):
        limits = system_limits()
        for page in ("doc/vorna.1", "doc/ja/vorna.1"):
            shown = plain_text(read_page(page))
            for name in ("kMaxString", "kMaxRecord", "kMaxUrl", "kMaxTypedLine"):
                with self.subTest(page=page, limit=name):
                    self.assertIn(str(limits[name]), shown)
            for gone in ("79 characters", "79 bytes", "79 文字", "79 バイト", "26 forms a page",
                         "26 個まで", "1024 elements", "1024 個まで"):
                self.assertFalse(gone in shown, "%s still states %r" % (page, gone))

    def test_the_japanese_pages_state_the_facts_of_the_english_ones(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                english = facts(read_page(os.path.join("doc", program + ".1")))
                japanese = facts(read_page(os.path.join("doc", "ja", program + ".1")))
                self.assertEqual(sorted(english - japanese), [], "missing in Japanese")
                self.assertEqual(sorted(japanese - english), [], "missing in English")


if __name__ == "__main__":
    unittest.main()
