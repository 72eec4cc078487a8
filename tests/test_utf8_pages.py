"""UTF-8 pages in UTF-8 from the fetch to the request: the real program, the real nkf and
httpget, a real local server. A UTF-8 page is not converted: the page's values, and answers
typed on a UTF-8 terminal, arrive byte for byte, characters Shift-JIS lacks or holds in
another form included; through a pipe (a Shift-JIS console) the screen shows `&#N;` for what
Shift-JIS lacks and the request does not change for it.
"""

import os
import unittest

from harness import (BUILD_DIR, FAKE_REAL_NKF, NO_REAL_NKF, REAL_NKF, SandboxTest, form_encode,
                     main, program_texts)
from browser import Browser, find_chromium
from http_server import TestServer
from served_forms import ServedFormTest
from test_line_editor import at_prompt
from tmux_terminal import NO_TMUX, TMUX, Terminal

SEND = "0\n"  # the submission menu's send choice
# The characters a Shift-JIS detour loses or changes, and a reference beyond ASCII.
CHARS = ["Caf\u00e9", "\u20ac", "\U0001F600", "\uff5e", "\uff0d", "\u2122", "\u2225"]
ALL = " ".join(CHARS) + " \u2713"
ALL_MARKUP = " ".join(CHARS) + " &#x2713;"


def utf8_form(head=""):
    """A form whose hidden value, option values, checkbox values, text default and textarea
    hold every character of CHARS and a reference to U+2713."""
    return (head + '<form action="/echo" method=post>'
            '<input type=hidden name=h value="%(v)s">'
            '<select name=s><option value="10:00\uff5e12:00" selected>10:00\uff5e12:00'
            '<option value="b">b</select>'
            '<input type=checkbox name=c value="%(v)s" checked>x '
            '<input name=t value="%(v)s">'
            '<textarea name=a>%(v)s</textarea>'
            '</form>' % {"v": ALL_MARKUP}).encode("utf-8")


def utf8_pairs(text=ALL, area=ALL):
    return [("h", ALL), ("s", "10:00\uff5e12:00"), ("c", ALL), ("t", text), ("a", area)]


def encode(pairs, codec="utf-8"):
    return form_encode(pairs, codec)


@unittest.skipIf(not REAL_NKF, NO_REAL_NKF)
class Utf8Pages(ServedFormTest):
    def fetch(self, page, answers, content_type="text/html"):
        """Runs the program on `page` through a pipe; the request the form sent, and what
        the program wrote."""
        self.server.clear()
        self.server.add_route("/page.htm", page, content_type)
        r = self.box.run(["-e", self.server.url("/page.htm")], stdin=answers + SEND.encode(),
                         env=self.env(), timeout=120)
        self.assertEqual(r.returncode, 0, r)
        requests = self.server.requests
        self.assertEqual(len(requests), 2, [q.target[:80] for q in requests])
        return requests[1], r

    def test_page_values_arrive_byte_for_byte_however_the_page_says_utf8(self):
        # Enter keeps every default: the select's, the text field's and the text area's.
        ways = [
            ("meta charset", utf8_form('<meta charset="utf-8">'), "text/html"),
            ("meta http-equiv", utf8_form('<meta http-equiv="Content-Type" '
                                          'content="text/html; charset=UTF-8">'), "text/html"),
            ("HTTP header", utf8_form(), "text/html; charset=utf-8"),
            ("byte order mark", b"\xef\xbb\xbf" + utf8_form(), "text/html"),
        ]
        for what, page, content_type in ways:
            with self.subTest(what):
                request, r = self.fetch(page, b"\n\n\n\n", content_type)
                self.assertEqual(request.body, encode(utf8_pairs()))
                # Not converted: nkf was never asked for the page.
                self.assertEqual([argv for _, argv in self.box.calls("nkf") if "-sO" in argv], [])

    def test_a_page_the_kanji_code_question_names_utf8_is_scanned_again_as_it_came(self):
        # Nothing names the page's code: it is converted, nkf guesses UTF-8, and Enter at the
        # question keeps that. The page is then read again unconverted, so its values arrive
        # byte for byte and the question is not asked a second time.
        request, r = self.fetch(utf8_form(), b"\n\n\n\n\n")
        self.assertEqual(request.body, encode(utf8_pairs()))
        self.assertEqual(r.stdout.count(program_texts()["kTextAskKanjiCode"][1]), 1, r.stdout)

    def test_a_utf16_page_is_still_converted(self):
        # Its byte order mark names UTF-8 for the request, but the page is no UTF-8 text: nkf
        # converts it, even when its first bytes hold no 0 byte.
        page = ("\ufeff" + "\u6771\u4eac" * 300 + '<form action="/echo" method=post>'
                '<input type=hidden name=h value="\u6771\u4eac"></form>').encode("utf-16-le")
        request, _ = self.fetch(page, b"")
        self.assertEqual(request.body, encode([("h", "\u6771\u4eac")]))

    def test_pipe_shows_shift_jis_with_stand_ins_and_sends_the_page_unchanged(self):
        request, r = self.fetch(utf8_form('<meta charset="utf-8">'), b"\n\n\n\n")
        self.assertEqual(request.body, encode(utf8_pairs()))
        # The option's label in Shift-JIS; the text field's default with stand-ins.
        self.assertIn("10:00\uff5e12:00".encode("cp932"), r.stdout)
        self.assertIn(b"Caf&#233; &#8364; &#128512; " + "\uff5e \uff0d".encode("cp932") +
                      b" &#8482; " + "\u2225".encode("cp932") + b" &#10003;", r.stdout)
        self.assertNotIn("\u20ac".encode("utf-8"), r.stdout)

    def test_answers_typed_through_a_pipe_are_shift_jis_made_utf8(self):
        answer = "\u6771\u4eac\u90fd\u6e2f\u533a 1-2"  # 東京都港区
        request, _ = self.fetch(utf8_form('<meta charset="utf-8">'),
                                b"\n\n" + answer.encode("cp932") + b"\n" +
                                answer.encode("cp932") + b"\n")
        self.assertEqual(request.body, encode(utf8_pairs(answer, answer)))

    def test_a_shift_jis_accept_charset_sends_what_shift_jis_lacks_as_references(self):
        page = ('<meta charset="utf-8"><form action="/echo" method=post accept-charset="Shift_JIS">'
                '<input type=hidden name=h value="Caf\u00e9 \u20ac \uff5e">'
                '<input type=hidden name=r value="&#x2713;&eacute;\U0001F600"></form>')
        request, _ = self.fetch(page.encode("utf-8"), b"")
        self.assertEqual(request.body,
                         encode([("h", "Caf&#233; &#8364; \uff5e"),
                                 ("r", "&#10003;&#233;&#128512;")], "cp932"))

    @unittest.skipIf(not find_chromium(), "no chromium on PATH")
    def test_the_references_are_what_chromium_sends(self):
        page = ('<meta charset="utf-8"><form action="/echo" method=post accept-charset="Shift_JIS">'
                '<input type=hidden name=h value="Caf\u00e9 \u20ac \uff5e">'
                '<input type=hidden name=r value="&#x2713;&eacute;\U0001F600"></form>')
        utf8_page = ('<meta charset="utf-8"><form action="/echo" method=post>'
                     '<input type=hidden name=h value="&#128;&#0;&copy;&#xD800;&nbsp;%s"></form>'
                     % ALL_MARKUP)
        sjis_page = ('<meta charset="shift_jis"><form action="/echo" method=post>'
                     '<input type=hidden name=h value="&#128;&#0;&copy;&#xD800;&#xFF5E;&#x2225;'
                     '&hellip;&#x1F600;"></form>')
        with Browser() as browser:
            for markup, code in ((page, "utf-8"), (utf8_page, "utf-8"), (sjis_page, "cp932")):
                with self.subTest(markup):
                    body = markup.replace("</form>", "<input type=submit></form>").encode(code)
                    (chromium,) = browser.page_submissions(body, "text/html")
                    request, _ = self.fetch(markup.encode(code), b"")
                    self.assertEqual(request.body, chromium.request.body)

    def test_a_utf8_accept_charset_on_a_shift_jis_page_is_converted_as_before(self):
        page = ('<meta charset="Shift_JIS"><form action="/echo" method=post accept-charset="utf-8">'
                '<input type=hidden name=h value="\u6771\u4eac &#x3042;&copy;"></form>')
        request, _ = self.fetch(page.encode("cp932"), b"")
        # &copy; is a character Shift-JIS lacks: the page holds it as a browser sends it.
        self.assertEqual(request.body, encode([("h", "\u6771\u4eac \u3042&#169;")]))


@unittest.skipIf(not REAL_NKF, NO_REAL_NKF)
class Utf8Terminal(SandboxTest):
    """A UTF-8 page on a terminal in a UTF-8 locale: shown with its own characters, and
    answers typed there sent as typed."""

    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", "sys.exit(0)")
        self.env = {"LC_ALL": "C.UTF-8", "TERM": "xterm",
                    "PATH": os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])}

    def test_typed_answers_arrive_as_typed(self):
        page = ('<meta charset="utf-8"><form action="/echo" method=post>'
                '<input name=t value="\u20ac"><textarea name=a></textarea></form>')
        self.server.add_route("/page.htm", page.encode("utf-8"), "text/html")
        typed = "\u6771\u4eac\u90fd\u6e2f\u533a1\uff0d2\uff0d3 " + ALL
        r, before, after = self.box.run_pty([self.server.url("/page.htm")], [
            (None, at_prompt(1, "\x15" + typed + "\r")),  # Ctrl-U: the default goes first
            (None, at_prompt(2, ALL + "\r")),
            (None, at_prompt(3, "0\r")),
        ], env=self.env)
        self.assertEqual(r.returncode, 0, r)
        fetch, sent = self.server.requests
        self.assertEqual(sent.body, encode([("t", typed), ("a", ALL)]))
        self.assertEqual(before, after)

    def test_a_default_left_as_it_stands_is_sent_as_the_page_has_it(self):
        page = ('<meta charset="utf-8"><form action="/echo" method=post>'
                '<input name=t value="%s"></form>' % ALL_MARKUP)
        self.server.add_route("/page.htm", page.encode("utf-8"), "text/html")
        r, _, _ = self.box.run_pty([self.server.url("/page.htm")], [
            (None, at_prompt(1, "\r")),
            (None, at_prompt(2, "0\r")),
        ], env=self.env)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.server.requests[1].body, encode([("t", ALL)]))
        # The editor showed the default in UTF-8, with no stand-in.
        self.assertIn(ALL.encode("utf-8"), r.stdout)

    def test_what_shift_jis_lacks_goes_as_a_reference_into_a_shift_jis_request(self):
        # A Shift-JIS page, and a UTF-8 page whose form asks for Shift-JIS: what is typed and
        # Shift-JIS lacks goes as a browser sends it, the rest in Shift-JIS.
        typed = "\U0001F600\u20ac\uff5e\u6771"
        pages = [
            ('<meta charset="Shift_JIS"><form action="/echo" method=post><input name=t></form>',
             "cp932"),
            ('<meta charset="utf-8"><form action="/echo" method=post accept-charset=sjis>'
             '<input name=t></form>', "utf-8"),
        ]
        for page, code in pages:
            with self.subTest(page):
                self.server.clear()
                self.server.add_route("/page.htm", page.encode(code), "text/html")
                r, _, _ = self.box.run_pty([self.server.url("/page.htm")], [
                    (None, at_prompt(1, typed + "\r")),
                    (None, at_prompt(2, "0\r")),
                ], env=self.env)
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual(self.server.requests[1].body,
                                 encode([("t", "&#128512;&#8364;\uff5e\u6771")], "cp932"))

    def test_no_control_of_the_page_reaches_the_terminal(self):
        # C1 controls (8-bit CSI, NEL) as characters and as bare bytes, and bidi controls, in
        # the text between fields, an option's label and a default; the values still go whole.
        hostile = b"a\xc2\x9b31m\xc2\x85\x9b2J\xe2\x80\xae\xe2\x81\xa6\xd8\x9cb"
        page = (b'<meta charset="utf-8"><form action="/echo" method=post>' + hostile +
                b'<select name=s><option value=v>' + hostile + b'<option>w</select>'
                b'<input name=t value="' + hostile + b'"></form>')
        self.server.add_route("/page.htm", page, "text/html")
        r, _, _ = self.box.run_pty([self.server.url("/page.htm")], [
            (b"[0-1]", b"\r"),
            (None, at_prompt(1, "\r")),
            (None, at_prompt(2, "0\r")),
        ], env=self.env)
        self.assertEqual(r.returncode, 0, r)
        for control in (b"\xc2\x9b", b"\xc2\x85", b"\xe2\x80\xae", b"\xe2\x81\xa6", b"\xd8\x9c"):
            self.assertNotIn(control, r.stdout)
        # A 0x9B of its own (a terminal's 8-bit CSI): only inside a whole UTF-8 character.
        self.assertEqual(r.stdout.decode("utf-8", errors="strict").count("\x9b"), 0)
        self.assertIn(b"a31m\xef\xbf\xbd2Jb", r.stdout)  # the rest, the bare byte as U+FFFD
        sent = self.server.requests[1].body
        self.assertEqual(sent, b"s=v&t=" + b"".join(
            bytes([c]) if c < 0x80 and chr(c).isalnum() else b"%%%02X" % c for c in hostile))

    @unittest.skipIf(not TMUX, NO_TMUX)
    def test_the_screen_shows_the_pages_characters(self):
        self.server.add_route("/page.htm", utf8_form('<meta charset="utf-8">'), "text/html")
        term = Terminal(self.box, ["-e", self.server.url("/page.htm")], columns=100,
                        env={"PATH": self.env["PATH"], "TERM": "xterm"})
        try:
            term.wait_for_text("10:00\uff5e12:00")  # the option's label, in its list
            term.keys("Enter")                         # the select's default
            term.wait_for_text("[0-0]")
            term.keys("Enter")                         # the checkbox as it stands
            rows = term.wait_for_text(ALL)             # the text field's default, in the editor
            self.assertFalse(any("&#" in row for row in rows), rows)
        finally:
            term.close()


if __name__ == "__main__":
    main()
