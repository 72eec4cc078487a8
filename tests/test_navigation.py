"""Walking the forms of a page with the navigation keys of a choice prompt: b back, f and ESC
on, the wrap message and the bell when the walk leaves the range of forms, forms skipped for
their empty index file, and the quit key."""

import re
import unittest

from harness import FAKE_COPY, SandboxTest

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
# A form that is offered (it has a text field) and whose radio group is asked before the
# text field: the prompt where the keys are typed. Its action names it in the header line.
FORM = "<form action=q{n}><input type=radio name=r value=1>A<input name=t{n}></form>"
# A form without a text field: its index file is empty and the dialogue skips it.
SKIPPED = "<form action=s{n}><input type=hidden name=h value=1></form>"
WRAP = "\n\n ★★　1ページ目に戻りました ★★\n\n\n".encode("cp932") + b"\a"
LEAVE = b"\n\n\n\n\n"  # the five line feeds of a form left by a navigation key


def events(stdout):
    """The forms shown, by their action, and the wraps, in the order they happened."""
    found = re.findall(rb"\[FORM TYPE:GET  URL:(\w+)\]|(" + re.escape(WRAP) + rb")", stdout)
    return [form.decode() if form else "wrap" for form, _ in found]


class Navigation(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)

    def test_keys_walk_the_forms(self):
        one = FORM.format(n=1)
        two = FORM.format(n=1) + FORM.format(n=2)
        cases = [
            # (page, keys before q, the forms shown and the wraps)
            # One form: back and on both wrap to it again, in either case of the letter.
            (one, "bfBF", ["q1", "wrap", "q1", "wrap", "q1", "wrap", "q1", "wrap", "q1"]),
            (one, "\x1b", ["q1", "wrap", "q1"]),
            # Two forms: on, back, ESC on, on past the last, back before the first.
            (two, "fb\x1bfb", ["q1", "q2", "q1", "q2", "wrap", "q1", "wrap", "q1"]),
            # A skipped form is passed over without a word, forward and back: going back onto
            # it goes on from it, so the same form comes again.
            (FORM.format(n=1) + SKIPPED.format(n=2) + FORM.format(n=3), "fbf",
             ["q1", "q3", "q3", "wrap", "q1"]),
            # A skipped last form: the walk wraps after it.
            (FORM.format(n=1) + SKIPPED.format(n=2), "f", ["q1", "wrap", "q1"]),
        ]
        for page, keys, shown in cases:
            with self.subTest(page=page, keys=keys):
                self.box.write("page.htm", SJIS_META + page)
                r = self.box.run(["page.htm"], stdin=keys + "q")
                self.assertEqual(r.returncode, 253, r)
                self.assertEqual(events(r.stdout), shown)
                self.assertEqual(r.stdout.count(b"Character Set [SJIS]\n"),
                                 len(shown) - shown.count("wrap"))
                self.assertEqual(r.stderr, b"")
                self.assertFalse(self.box.exists("__ORDER_"))  # a form left sends nothing

    def test_wrap_message_and_bell_follow_the_form_that_was_left(self):
        self.box.write("page.htm", SJIS_META + FORM.format(n=1))
        r = self.box.run(["page.htm"], stdin="fq")
        prompt = "（RETURN KEY for Default）> ".encode("cp932")
        self.assertIn(prompt + LEAVE + WRAP + b"Character Set [SJIS]\n", r.stdout)

    def test_navigation_at_the_kanji_code_question_leaves_before_the_header_line(self):
        # No charset meta tag: each form asks for its code first. ESC there goes on to form
        # 2, which is answered and shows its header line; b at its radio group goes back.
        self.box.write("page.htm", FORM.format(n=1) + FORM.format(n=2))
        r = self.box.run(["page.htm"], stdin="\x1b0\n\nbq")
        self.assertEqual(r.returncode, 253, r)
        self.assertEqual(events(r.stdout), ["q2"])
        self.assertEqual(r.stdout.count(b"Character Set [????]\n"), 3)
        self.assertIn(b"> " + LEAVE + b"Character Set [????]\n", r.stdout)

    def test_on_a_pipe_the_bytes_after_esc_are_keys_of_their_own(self):
        # A script's bytes are all there at once: an ESC followed by '[' or 'O' is the ESC
        # key, and the bytes after it are the next form's answer, whole.
        page = SJIS_META + FORM.format(n=1) + "<form action=q2><input name=t2></form>"
        self.box.write("page.htm", page)
        for answer, sent in (("Osaka", b"t2=Osaka"), ("[C]", b"t2=%5BC%5D")):
            with self.subTest(answer=answer):
                r = self.box.run(["page.htm"], stdin="\x1b" + answer + "\n1\nout\ny\n")
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual(events(r.stdout), ["q1", "q2"])
                self.assertIn(b"URI: q2?" + sent + b"\r\n", self.box.read("out"))

    def test_quit_key_ends_the_program_at_once(self):
        self.box.write("page.htm", SJIS_META + FORM.format(n=1) + FORM.format(n=2))
        for key in ("q", "Q"):
            with self.subTest(key=key):
                r = self.box.run(["page.htm"], stdin=key + "0\nanswer\n0\n")
                self.assertEqual((r.returncode, r.stderr), (253, b""))
                self.assertTrue(r.stdout.endswith(b"> \n"), r.stdout[-80:])
                self.assertEqual(events(r.stdout), ["q1"])
                self.assertEqual(self.box.calls("httpget"), [])
                self.assertFalse(self.box.exists("__ORDER_"))


if __name__ == "__main__":
    unittest.main()
