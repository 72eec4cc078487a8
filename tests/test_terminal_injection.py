"""A page that carries terminal control sequences in every place the dialogue shows page text
(the text between fields, the action URL, default values, labels of radio buttons, checkboxes
and options, the current choice of a long list) is played on a pseudo-terminal: none of the
sequences reaches the terminal. Only the dialogue's own CR, LF, BEL and BS are control bytes
on the screen, and every byte from 0x80 to 0x9F stands in a two-byte Shift-JIS character. The
same holds for the names from outside in the messages of vorna, httpget and esewww."""

import os
import re
import unittest

from harness import BUILD_DIR, FAKE_COPY, SandboxTest
from http_server import closed_port

HTTPGET = os.path.join(BUILD_DIR, "httpget")
ESEWWW = os.path.join(BUILD_DIR, "esewww")

# CSI and OSC in their 7-bit forms, a DCS, and the single-byte C1 forms of CSI, OSC and ST,
# also in the middle of a Shift-JIS character and at the end of a run.
EVIL = (b"\x1b[31mRed\x1b]0;title\x07Osc\x1bP1$r\x1b\\Dcs\x9b31mCsi\x9d0;x\x9cSt"
        b"\x82\x1b[1m\x80\x9bEnd\x9b")
PAGE = (b"<meta charset=shift_jis><form action=\"http://h/" + EVIL + b"\">Text" + EVIL +
        b" <input name=t value=\"" + EVIL + b"\">"
        b"<br><br><input type=radio name=r value=1 checked>" + EVIL + b" Radio" + EVIL +
        b"<input type=radio name=r value=2>R2"
        b"<select name=s><option>" + EVIL + b" Opt<option>" + EVIL + b"</select>"
        b"<input type=checkbox name=c>" + EVIL + b" Box" + EVIL +
        b"<br><br>" +
        b"".join(b"<input type=radio name=long value=%d%s>L%d" % (i, b" checked" if i == 3
                                                                   else b"", i) + EVIL
                 for i in range(11)) +
        b"</form>")
ALLOWED_CONTROLS = b"\r\n\a\b"
# The line editor's own sequences, and nothing else: rows up, columns right, clear below and
# to the end of the row, bracketed paste on and off.
EDITOR_SEQUENCES = re.compile(rb"\x1b\[(?:[0-9]+[AC]|J|K|\?2004[hl])")


def stray_controls(output, encoding):
    """The control bytes of `output` that no character holds, with their surroundings."""
    strays = []
    if encoding == "utf-8":
        for i, ch in enumerate(output.decode("utf-8", errors="replace")):
            if (ord(ch) < 0x20 and ch.encode() not in ALLOWED_CONTROLS) or 0x7F <= ord(ch) <= 0x9F:
                strays.append((i, ch))
        return strays
    i = 0
    while i < len(output):
        b = output[i]
        lead = 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC
        if lead and i + 1 < len(output) and 0x40 <= output[i + 1] <= 0xFC and \
                output[i + 1] != 0x7F:
            i += 2
            continue
        if (b < 0x20 and b not in ALLOWED_CONTROLS) or 0x7F <= b <= 0x9F:
            strays.append((i, output[max(0, i - 20):i + 20]))
        i += 1
    return strays


# Names from outside that vorna, httpget and esewww show in their messages: ESC sequences,
# an 8-bit CSI and a UTF-8 one (C2 9B), a DEL and a line end.
HOSTILE_NAME = b"\x1b[31mred\x1b]0;title\x07\x9b2J\xc2\x9b2J\x7f\nend"


class Messages(SandboxTest):
    """Every message that shows a name from outside, on a terminal in both locales."""

    def assertHarmless(self, args, program=None):
        for locale, encoding in (("C", "cp932"), ("C.UTF-8", "utf-8")):
            with self.subTest(args=args, locale=locale):
                r, before, after = self.box.run_pty(args, env={"LC_ALL": locale},
                                                    **({"program": program} if program else {}))
                self.assertNotEqual(r.returncode, 0, r)
                self.assertIn(b"red", r.stdout)  # the visible rest of the name is shown
                self.assertEqual(stray_controls(r.stdout, encoding), [], r.stdout)
                self.assertEqual(before, after)

    def test_a_page_argument_vorna_cannot_open(self):
        self.assertHarmless([os.fsdecode(HOSTILE_NAME + b".htm")])

    def test_a_url_that_esewww_does_not_show(self):
        self.assertHarmless([os.fsdecode(b"http://" + HOSTILE_NAME)], ESEWWW)

    def test_a_url_that_httpget_cannot_fetch(self):
        with closed_port() as port:
            url = b"http://127.0.0.1:%d/" % port + HOSTILE_NAME.replace(b"\n", b"")
            self.assertHarmless([os.fsdecode(url), "out"], HTTPGET)


class TerminalInjection(SandboxTest):
    def test_no_control_sequence_of_the_page_reaches_the_terminal(self):
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", PAGE)
        # The terminal gets Shift-JIS in the C locale, UTF-8 in a UTF-8 locale; with TERM the
        # text prompt is the line editor, which shows the default's controls as ^X.
        for locale, encoding, term in (("C", "cp932", None), ("C.UTF-8", "utf-8", None),
                                       ("C", "cp932", "xterm"), ("C.UTF-8", "utf-8", "xterm")):
            with self.subTest(locale=locale, term=term):
                env = {"LC_ALL": locale}
                if term:
                    env["TERM"] = term
                # Enter alone everywhere: the text field's default, the radio group, the
                # select, the checkbox page, the long group's full page and its last page;
                # then quit at the menu.
                r, before, after = self.box.run_pty(["page.htm"], [
                    ("入力をどうぞ>".encode(encoding), b"\r"),
                    ("選択する番号を入力".encode(encoding), b"\r" * 5),
                    ("選択>".encode(encoding), b"3\r"),
                ], env=env)
                self.assertEqual(r.returncode, 255, r)
                self.assertEqual(before, after)
                shown = r.stdout
                # Everything was shown: the visible rest of each sequence stands where it was.
                for text in (b"Text", b"http://h/", b"Red", b"Radio", b"Opt", b"Box", b"L10",
                             "現在の選択[L3".encode(encoding)):
                    self.assertIn(text, shown)
                if term:
                    self.assertIn(b"^[[31mRed^[]0;title^GOsc", shown)
                    shown = EDITOR_SEQUENCES.sub(b"", shown)
                self.assertEqual(stray_controls(shown, encoding), [])


if __name__ == "__main__":
    unittest.main()
