"""Bad pages, end to end: random bytes, pages far beyond every limit, markup that never ends,
control bytes and odd line ends. Each run ends in a defined way (the forms offered as far as
they fit, or one of the system's messages), within a bounded amount of memory, and leaves no
file but the system's known ones in the current directory."""

import os
import random
import re
import signal
import subprocess
import unittest

from harness import BUILD_DIR, NKF_LINK, VORNA, SandboxTest, bracketed

PEAK_RSS = os.path.join(BUILD_DIR, "peak_rss")

INPUT_ENDED = bracketed("入力が終わりました。何も送信していません。")
STRING_TOO_LONG = bracketed("FORM の文字列が長すぎます。(1048576 バイトまで)")
URL_TOO_LONG = bracketed("URL が長すぎます。(8192 バイトまで)")
# The ways a run may end on a page that is not what it should be.
DEFINED_ERRORS = {
    INPUT_ENDED,
    bracketed("FORM　タグが見つかりませんでした。"),
    bracketed("このページには入力できる FORM がありません。(-e ですべての FORM を表示します)"),
    b"unexpect EOF \n",
    bracketed("HTTPGET が正常に終了しませんでした。"),
    STRING_TOO_LONG,
    URL_TOO_LONG,
}
# ... or without a message: the quit choice of the menu, or the dialogue's own messages.
DEFINED_OUTPUT_ENDS = ("選択>".encode("cp932"), b"File Read Error?\n")
KNOWN_FILES = re.compile(r"^(page\.htm|tmp_url\.\$\$\$|tmp_txt\.\$\$\$|tmp_[di]([A-Z]|[0-9]+)\.\$\$\$|"
                         r"__ORDER_(\.bod|\.hed|\.jar)?|__HEAD__|__BODY__|saved(\.bod|\.hed|\.jar)?)$")
# Peak memory may grow this much over that of a run on a small page (kB).
MEMORY_MARGIN_KB = 8 * 1024
SAVE = "1\nsaved\n"  # the menu's save choice and the name typed for it
META = "<meta charset=shift_jis>"  # no kanji-code question before the fields


class Run:
    def __init__(self, returncode, stdout, stderr, max_rss_kb):
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.max_rss_kb = max_rss_kb

    def __repr__(self):
        return "Run(rc=%r, rss=%rkB, stdout=...%r, stderr=%r)" % (
            self.returncode, self.max_rss_kb, self.stdout[-300:], self.stderr[-300:])


class BadInputTest(SandboxTest):
    """nkf links the page written by the test to the converted page: a small program that
    neither copies nor holds the page."""

    baseline_rss_kb = None

    def setUp(self):
        super().setUp()
        self.box.program("nkf", NKF_LINK)
        if BadInputTest.baseline_rss_kb is None:
            BadInputTest.baseline_rss_kb = self.scan("<form><input name=a></form>").max_rss_kb
            self.clear()

    def clear(self):
        for name in os.listdir(self.box.dir):
            if not name.startswith("."):
                os.remove(self.box.file(name))

    def scan(self, page, stdin=b"", args=("-e", "page.htm"), timeout=120):
        """Runs on `page` and measures the peak memory of the run."""
        self.clear()
        self.box.write("page.htm", page)
        if isinstance(stdin, str):
            stdin = stdin.encode("cp932")
        peak_file = self.box.file(".peak")
        p = subprocess.Popen([PEAK_RSS, peak_file, VORNA] + list(args), stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.box.dir,
                             env=self.box.environment(), start_new_session=True)
        try:
            out, err = p.communicate(stdin, timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.communicate()
            self.fail("still running after %d s" % timeout)
        with open(peak_file) as f:
            run = Run(p.returncode, out, err, int(f.read()))
        self.check_bounded(run)
        return run

    def check_bounded(self, run):
        if self.baseline_rss_kb is not None:
            self.assertLess(run.max_rss_kb, self.baseline_rss_kb + MEMORY_MARGIN_KB, run)
        strays = [n for n in os.listdir(self.box.dir)
                  if not n.startswith(".") and not KNOWN_FILES.match(n)]
        self.assertEqual(strays, [], run)

    def assertDefinedEnd(self, run):
        if run.returncode == 0:  # saved
            self.assertTrue(self.box.exists("saved"), run)
        elif run.returncode == 253:  # the quit key
            self.assertEqual(run.stderr, b"", run)
        else:
            self.assertEqual(run.returncode, 255, run)
            if run.stderr:
                self.assertIn(run.stderr, DEFINED_ERRORS, run)
            else:
                self.assertTrue(run.stdout.endswith(DEFINED_OUTPUT_ENDS), run)

    def saved_query(self):
        order = self.box.read("saved")
        return order.split(b"URI: q?")[1].split(b"\r\n")[0]


def random_page(rng):
    """Markup of every kind the scanner knows, well-formed and broken, with odd bytes."""
    def word():
        return rng.choice(["a", "n1", "v2", "no", "very", "x y", "\x82\xa0\x82\xa2", "",
                           "\x1b[31m", "q?a=1&b", "%41", "/cgi", "http://h/p", "w" * 90])
    snippets = [
        lambda: "<form action=%s method=%s>" % (word(), rng.choice(["get", "post", ""])),
        lambda: "</form>",
        lambda: "<input type=%s name=%s value=\"%s\"%s>%s " % (
            rng.choice(["text", "password", "hidden", "submit", "radio", "checkbox", "reset",
                        "x"]), word(), word(), rng.choice(["", " checked"]), word()),
        lambda: "<input name=%s>" % word(),
        lambda: "<select name=%s%s>" % (word(), rng.choice(["", " multiple"])),
        lambda: "<option%s%s>%s" % (rng.choice(["", " value=" + word()]),
                                    rng.choice(["", " selected"]), word()),
        lambda: "</select>",
        lambda: rng.choice(["<br>", "<br><br>", "<p>", "<table><tr>", "</html>"]),
        lambda: "<a href=x>%s</a>" % word(),
        lambda: "<!-- %s -->" % word(),
        lambda: "<meta charset=%s>" % rng.choice(["euc-jp", "shift_jis", "iso-2022-jp", "x"]),
        lambda: word() + rng.choice([" ", "\n", "\r", "\t", "&amp;", "&", "\0", "\x1a"]),
        lambda: rng.choice(["<", ">", "\"", "<inp", "<form", "<!--", "="]),
    ]
    text = "".join(rng.choice(snippets)() for _ in range(rng.randrange(5, 400)))
    return text.encode("latin-1")


def random_keys(rng):
    """Typed answers: digits, Enter, navigation keys, menu choices, a saved name."""
    return "".join(rng.choice(["\n", "0", "1", "3", "5", "b", "f", "\x1b", "x\n", "2\n",
                               "1\nsaved\n", "q"]) for _ in range(rng.randrange(0, 80)))


class Garbage(BadInputTest):
    def test_random_pages(self):
        os.symlink("/bin/false", os.path.join(self.box.bin, "httpget"))  # a send fails
        rng = random.Random(6)
        pages = [bytes(rng.getrandbits(8) for _ in range(200000))]
        pages += [random_page(rng) for _ in range(60)]
        for n, page in enumerate(pages):
            for stdin in (b"", b"\n" * 200, random_keys(rng)):
                with self.subTest(page=n, stdin=stdin[:40]):
                    self.assertDefinedEnd(self.scan(page, stdin))

    def test_ten_megabytes_without_a_single_end_of_tag(self):
        big = b"a" * (10 * 1024 * 1024)
        for page, stderr in (
                (big, bracketed("FORM　タグが見つかりませんでした。")),
                (b"<" + big, bracketed("FORM　タグが見つかりませんでした。")),
                (b"<form action=" + big, STRING_TOO_LONG)):
            with self.subTest(start=page[:14]):
                r = self.scan(page)
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)

    def test_markup_that_never_ends(self):
        for page in (b"<form action=q><input name=a value=xyz", b"<form action=\"q",
                     b"<form><input name=a><!-- no end", b"<form><a href=\"x",
                     b"<form><select>no end", b"<form><select><option value=\"1"):
            with self.subTest(page=page):
                r = self.scan(page)
                self.assertEqual((r.returncode, r.stderr), (255, b"unexpect EOF \n"), r)
                self.assertNotIn(b"Character Set", r.stdout)


class BeyondTheLimits(BadInputTest):
    """What once was cut (79-byte strings, 1024 records, 26 forms, 80 items of a group) is
    whole now; only a URL past its limit is refused, with its message."""

    def test_values_of_100_kilobytes_and_an_action_past_the_url_limit(self):
        long = "v" * 100000
        r = self.scan(META + "<form action=q><input name=a value=%s>" % long +
                      "<input type=hidden name=h value=\"%s\"></form>" % long, "\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.saved_query(), ("a=%s&h=%s" % (long, long)).encode())
        r = self.scan(META + "<form action=\"%s\"><input name=a></form>" % long, "x\n" + SAVE)
        self.assertEqual((r.returncode, r.stderr), (255, URL_TOO_LONG))
        self.assertNotIn("入力をどうぞ".encode("cp932"), r.stdout)
        self.assertFalse(self.box.exists("saved"))

    def test_2000_inputs_in_one_form(self):
        page = (META + "<form action=q><input name=first>" +
                "".join("<input type=hidden name=h%d value=%d>" % (i, i) for i in range(2000)) +
                "<input name=last></form>")
        r = self.scan(page, "typed\nend\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        # An offset of eight bytes for each record: the header, 2002 inputs.
        self.assertEqual(os.path.getsize(self.box.file("tmp_iA.$$$")), 8 * 2003)
        pairs = self.saved_query().split(b"&")
        self.assertEqual(pairs, [b"first=typed"] + [b"h%d=%d" % (i, i) for i in range(2000)] +
                         [b"last=end"])

    def test_100_forms(self):
        page = META + "".join("<form action=q%d><input name=f%d></form>" % (i, i) for i in range(100))
        r = self.scan(page, "x\n2\n" * 100 + "y\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        self.assertEqual(sorted(n for n in os.listdir(self.box.dir) if n.startswith("tmp_d")),
                         sorted(["tmp_d%s.$$$" % c for c in letters] +
                                ["tmp_d%d.$$$" % n for n in range(27, 101)]))
        # After the 100th form the walk starts again at the first.
        self.assertEqual(r.stdout.count(b"[FORM TYPE:"), 101)
        self.assertIn(b"URL:q99]", r.stdout)
        self.assertIn(b"URI: q0?f0=y\r\n", self.box.read("saved"))

    def test_100_radio_buttons_of_one_name(self):
        page = (META + "<form action=q>" +
                "".join("<input type=radio name=r value=%d%s>Label%d " %
                        (i, " checked" if i == 57 else "", i) for i in range(100)) +
                "</form>")
        # Each full page of ten is asked: Enter alone keeps the choice; the last at the end.
        r = self.scan(page, "\n" * 10 + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.saved_query(), b"r=57")
        self.assertIn(b"\n99 \x81\x9bLabel99 ", r.stdout)

    def test_40_text_fields(self):
        page = (META + "<form action=q>" + "".join("<input name=t%d>" % i for i in range(40)) +
                "</form>")
        r = self.scan(page, "".join("a%d\n" % i for i in range(40)) + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(r.stdout.count("入力をどうぞ>".encode("cp932")), 80)
        self.assertEqual(self.saved_query(), "&".join("t%d=a%d" % (i, i) for i in range(40))
                         .encode())


class ControlBytes(BadInputTest):
    def test_ctrl_z_ends_the_page_and_nul_bytes_show_nothing(self):
        r = self.scan(META.encode() + b"<form action=q>Before\0NUL <input name=a>\x1a<input name=b></form>",
                      "x\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertIn(b"BeforeNUL", r.stdout)
        self.assertEqual(self.saved_query(), b"a=x")

    def test_cr_alone_as_line_end(self):
        r = self.scan(META.encode() + b"<form action=q>\rName: <input name=a>\rAge: <input name=b>\r</form>\r",
                      "x\ny\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        # A CR alone ends a line, as in a browser: it ends the first field's label string, and
        # "Age:" is page text, shown.
        self.assertIn(b"Name:", r.stdout)
        self.assertIn(b"Age:", r.stdout)
        self.assertEqual(self.saved_query(), b"a=x&b=y")


if __name__ == "__main__":
    unittest.main()
