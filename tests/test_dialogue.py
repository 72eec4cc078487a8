"""The form dialogue through the real program: pages written by the test, answers scripted
through a pipe (and typed on a pseudo-terminal for what only a terminal shows), the request
saved with the submission menu's save choice and read back."""

import os
import unittest

from harness import FAKE_COPY, FAKE_REAL_NKF, SandboxTest

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'

# The worked example page.
EXAMPLE = SJIS_META + """<form action="/cgi/q" method=post>
Name: <input name=nm><br><br>
Sex: <input type=radio name=sx value=m checked> M
<input type=checkbox name=ok>OK
<select name=p><option value=1>Tokyo<option selected>Osaka</select>
</form>
"""

PROMPT = "入力をどうぞ>".encode("cp932")
# The submission menu's save choice, then the order file's name;
# "y" replaces the order file that an earlier case saved.
SAVE = "1\norder\ny\n"


def single_choice_prompt(last):
    return ("\n選択する番号を入力 [0-%d] （RETURN KEY for Default）> " % last).encode("cp932")


class Dialogue(SandboxTest):
    def run_page(self, page, answers, nkf=FAKE_COPY):
        self.box.fake("nkf", nkf)
        self.box.write("page.htm", page)
        return self.box.run(["page.htm"], stdin=answers)

    def query(self):
        return self.box.read("order.bod")

    def test_the_worked_example(self):
        r = self.run_page(EXAMPLE, "taro\n\n\n\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        out = r.stdout
        start = out.index(b"Character Set")
        self.assertTrue(out[start:].startswith(
            b"Character Set [SJIS]\n[FORM TYPE:POST URL:cgi/q]\nName:\n" + PROMPT + b"\r" + PROMPT +
            b"\nSex:\n0 \x81\x9c M" + single_choice_prompt(0)), out)
        self.assertIn(b"\n0 \x81\x71Tokyo\x81\x72 \n1 \x81\x79Osaka\x81\x7a " + single_choice_prompt(1),
                      out)
        self.assertEqual(self.query(), b"nm=taro&sx=m&p=Osaka")

    def test_pairs_in_field_order(self):
        page = SJIS_META + """<form action=q method=post>
<input type=checkbox name=c value=1 checked>one
<input type=hidden name=h value=x>
<input type=checkbox name=c value=2>two
<input type=submit name=go value=Go>
<input type=radio name=r value=a>A<input type=radio name=r value=b>B<br>
<select name=s><option>S1<option>S2</select>
<input name=t>
</form>"""
        # Checkbox page: tick 1 too; radio: choose 1; select: Enter; the text field.
        r = self.run_page(page, "1\n\n1\n\n\ntyped\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        # Every pair where its control stands, the button pressed (the first) included.
        self.assertEqual(self.query(), b"c=1&h=x&c=2&go=Go&r=b&s=S1&t=typed")

    def test_quit_key_at_a_choice_prompt(self):
        page = SJIS_META + "<form action=q><input type=radio name=r value=1>A<input name=t></form>"
        r = self.run_page(page, "q")
        self.assertEqual(r.returncode, 253, r)
        self.assertTrue(r.stdout.endswith(single_choice_prompt(0) + b"\n"), r)

    def test_page_text_never_drives_the_terminal(self):
        esc = "\x1b[2J\x1b]0;owned\x07"
        page = SJIS_META + ("<form action='/x%s'>Text%s<input type=radio name=r value=1>L%s more%s"
                            "<input name=t value='d%s'></form>" % (esc, esc, esc, esc, esc))
        r = self.run_page(page, "0\n\n\n" + SAVE)  # the radio item, then the default
        self.assertEqual(r.returncode, 0, r)
        shown = bytes(b for b in r.stdout if b < 0x20 or b == 0x7f)
        self.assertEqual(shown.replace(b"\n", b"").replace(b"\r", b""), b"", r.stdout)
        self.assertIn(b"[2J]0;owned", r.stdout)  # the visible rest is still shown


class KanjiCodeQuestion(SandboxTest):
    """A page without a charset meta tag: the question before every playing of every form."""

    PAGE = "<form action=q method=post><input name=t></form><form action=q2><input name=u></form>"

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.write("page.htm", self.PAGE)

    def conversions(self):
        return [argv for _, argv in self.box.calls("nkf") if argv[1] not in ("-sO", "--guess")]

    def test_enter_alone_chooses_euc(self):
        r = self.box.run(["page.htm"], stdin="\n山田\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertIn(b"Character Set [????]\n", r.stdout)
        self.assertEqual(self.conversions(), [["nkf.exe", "-e", "-O", "__TMP___", "__TMP2__"]])
        self.assertEqual(self.box.read("order.bod"), b"t=%BB%B3%C5%C4")  # EUC-JP
        self.assertFalse(self.box.exists("__TMP___") or self.box.exists("__TMP2__"))

    def test_zero_chooses_shift_jis(self):
        r = self.box.run(["page.htm"], stdin="0\n\n山田\n" + SAVE)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.conversions(), [])
        self.assertEqual(self.box.read("order.bod"), b"t=%8ER%93c")  # as typed, Shift-JIS

    def test_the_code_does_not_carry_over(self):
        # Form 1 in SJIS, next form; form 2 asks again (EUC by default), next form; form 1
        # again asks again.
        r = self.box.run(["page.htm"], stdin="0\n\na\n2\n\nb\n2\n\nc\n3\n")
        self.assertEqual(r.returncode, 255, r)
        self.assertEqual(r.stdout.count(b"Character Set [????]\n"), 3)
        self.assertEqual(len(self.conversions()), 2)  # b and c, both to EUC
        self.assertTrue(all(argv[1] == "-e" for argv in self.conversions()))


class GuessedCode(SandboxTest):
    """The question's default is the code that nkf --guess names for the page; a guess that
    fails or names another code leaves EUC."""

    # An nkf whose guess prints $GUESS and exits with $STATUS; it converts by copying.
    NKF = ('if [ "$1" = --guess ]; then printf "$GUESS"; exit "$STATUS"; fi\n'
           'for a; do in=$out; out=$a; done\n'
           'exec /bin/cp "$in" "$out"')

    def test_each_guess_and_its_default(self):
        self.box.program("nkf", self.NKF)
        self.box.write("page.htm", "<form action=q method=post><input name=t></form>")
        cases = [
            ("Shift_JIS (CRLF)\n", 0, 0), ("ISO-2022-JP (LF)\n", 0, 1), ("EUC-JP\n", 0, 2),
            ("UTF-8 (LF)\n", 0, 3), ("UTF-8 (BOM) (LF)\n", 0, 3), ("UTF-8", 0, 3),
            ("ASCII (LF)\n", 0, 2), ("BINARY\n", 0, 2), ("CP932\n", 0, 2), ("UTF-16\n", 0, 2),
            ("", 0, 2), ("UTF-8 (LF)\n", 1, 2),  # a guess that failed
        ]
        for guess, status, item in cases:
            with self.subTest(guess=guess, status=status):
                r = self.box.run(["page.htm"], stdin="\nx\n1\norder\ny\n",
                                 env={"GUESS": guess, "STATUS": str(status)})
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual(r.stdout.count(b" \x81\x9c"), 1)
                self.assertIn(b"\n%d \x81\x9c" % item, r.stdout)


class OnATerminal(SandboxTest):
    def test_a_password_is_not_echoed_but_a_text_answer_is(self):
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", SJIS_META +
                       "<form action=q method=post><input name=t> Secret:"
                       "<input type=password name=pw value=old></form>")
        marks = {}

        def type_password(session):
            marks["password"] = len(session.output)
            os.write(session.master, b"hidden1\r")

        r, _, _ = self.box.run_pty(["page.htm"], [
            (PROMPT + b"\r" + PROMPT, b"visible\r"),
            # The second prompt is shown once the terminal no longer echoes.
            (b"Secret:\r\n" + PROMPT + b"\r" + PROMPT, type_password),
            (b"[0]", b"1\r"),
            (None, b"order\r"),
        ])
        self.assertEqual(r.returncode, 0, r)
        self.assertNotIn(b"hidden1", r.stdout[marks["password"]:])
        self.assertNotIn(b"old", r.stdout)  # a password's default is not shown either
        self.assertEqual(self.box.read("order.bod"), b"t=visible&pw=hidden1")


if __name__ == "__main__":
    unittest.main()
