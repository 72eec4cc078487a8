"""vorna on a UTF-8 terminal: what it writes to a terminal whose locale is UTF-8 is shown as
UTF-8, and what is typed there reaches it as Shift-JIS; a pipe, a file or a terminal in the C
locale gets the Shift-JIS bytes unchanged.  Whole sessions run on a pseudo-terminal against a
local server with the real nkf and the project's httpget; the text prompt's cursor is measured
in tmux, a terminal emulator that reports where its cursor is."""

import os
import pty
import select
import shutil
import subprocess
import termios
import unittest
import urllib.parse

from harness import BUILD_DIR, FAKE_COPY, FAKE_OK, FAKE_REAL_NKF, VORNA, SandboxTest, bracketed
from http_server import TestServer

UTF8 = {"LC_ALL": "C.UTF-8"}
C_LOCALE = {"LC_ALL": "C"}
CODECS = {"Shift_JIS": "cp932", "EUC-JP": "euc_jp", "ISO-2022-JP": "iso2022_jp"}

CONVERTING = "\nvorna : 文字コード変換中\n"
SCANNING = "\nvorna :　解析中"
NO_FORM = "FORM　タグが見つかりませんでした。"
NO_FORM_PAGE = "<html><p>フォームのないページ</p></html>\n"
PROMPT = "入力をどうぞ>"
NOT_SHIFT_JIS = "Shift-JIS にない文字が入っています。入力し直してください。"
CHOICE_PROMPT = "選択する番号を入力 [0-1] （RETURN KEY for Default）> "
# The radio group listed again after the answer 1, waiting for Enter to confirm it.
CHOSEN = "0 ○東京 \n1 ●大阪\n" + CHOICE_PROMPT
MENU = "[0]送信して応答をESEWWWで閲覧 [1]送信せず保存 [2]次のFORM [3]終了\n選択>"
SAVE_PROMPT = "保存先ファイルのパス・ファイル名(拡張子は付けずに)>"

# A form with a text field with a default, a password field and a radio group; its page
# declares its code, so no kanji-code question is asked.
SESSION_PAGE = """<html><head>
<meta http-equiv="Content-Type" content="text/html; charset={charset}">
</head><body>
<form action="{action}" method=post>
お名前 <input name=name value="山田"><br>
暗証 <input type=password name=pw><br>
都市 <input type=radio name=city value="東京" checked>東京 <input type=radio name=city value="大阪">大阪
</form></body></html>
"""
DEFAULT_LINE = "\n" + PROMPT + "山田\r" + PROMPT
PASSWORD_LINE = "暗証\n" + PROMPT + "\r" + PROMPT
NAME = "東京都千代田区"
PASSWORD = "himitsu秘密"


def on_terminal(text):
    """`text` as a terminal shows it: every newline written as CR LF."""
    return text.replace(b"\n", b"\r\n")


def shown(text, encoding):
    """The bytes that writing `text` in `encoding` leaves on a terminal."""
    return on_terminal(text.encode(encoding))


def query_pairs(body):
    """{name: value bytes} of an application/x-www-form-urlencoded body."""
    pairs = {}
    for pair in body.split(b"&"):
        name, _, value = pair.partition(b"=")
        pairs[urllib.parse.unquote_to_bytes(name.replace(b"+", b" ")).decode("ascii")] = \
            urllib.parse.unquote_to_bytes(value.replace(b"+", b" "))
    return pairs


class StartUpMessages(SandboxTest):
    """The progress lines on standard output and a fatal message on standard error."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", NO_FORM_PAGE)

    def expected(self, encoding):
        return (CONVERTING + SCANNING + "[" + NO_FORM + "]\a\n").encode(encoding)

    def test_a_utf8_terminal_shows_the_messages_as_utf8(self):
        r, before, after = self.box.run_pty(["page.htm"], env=UTF8)
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stdout, on_terminal(self.expected("utf-8")))
        self.assertEqual(before, after)

    def test_a_terminal_in_the_c_locale_gets_the_shift_jis_bytes(self):
        r, before, after = self.box.run_pty(["page.htm"], env=C_LOCALE)
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stdout, on_terminal(self.expected("cp932")))
        self.assertEqual(before, after)

    def test_pipes_get_the_shift_jis_bytes_in_a_utf8_locale(self):
        for env in (UTF8, {"LC_ALL": "", "LANG": "C.UTF-8"}, {"LC_CTYPE": "C.UTF-8"}):
            r = self.box.run(["page.htm"], env=env)
            self.assertEqual(r.returncode, 255)
            self.assertEqual(r.stdout, (CONVERTING + SCANNING).encode("cp932"), env)
            self.assertEqual(r.stderr, bracketed(NO_FORM), env)

    def test_each_stream_is_decided_by_itself(self):
        # Standard output into a pipe, standard input and standard error on the terminal:
        # the pipe keeps the bytes, the terminal gets UTF-8.
        master, slave = pty.openpty()
        try:
            p = subprocess.run([VORNA, "page.htm"], stdin=slave, stdout=subprocess.PIPE,
                               stderr=slave, cwd=self.box.dir,
                               env=self.box.environment(UTF8), timeout=60)
            os.close(slave)
            slave = -1
            on_tty = read_all(master)
        finally:
            if slave >= 0:
                os.close(slave)
            os.close(master)
        self.assertEqual(p.returncode, 255)
        self.assertEqual(p.stdout, (CONVERTING + SCANNING).encode("cp932"))
        self.assertEqual(on_tty, on_terminal(b"[" + NO_FORM.encode("utf-8") + b"]\a\n"))


class Session(SandboxTest):
    """A whole session on a pseudo-terminal: the page is fetched from a local server, its form
    filled in by typed keys and sent; the viewer is a recording stand-in."""

    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", FAKE_OK)
        self.path = os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])

    def serve(self, charset):
        page = SESSION_PAGE.format(charset=charset, action=self.server.url("/echo"))
        self.server.add_route("/form.htm", page.encode(CODECS[charset]),
                              "text/html; charset=" + charset)
        return self.server.url("/form.htm")

    def run_session(self, charset, locale, script):
        self.server.clear()
        env = dict(locale, PATH=self.path)
        return self.box.run_pty([self.serve(charset)], script, env=env)

    def typical_script(self, enc, seen):
        """Types the name and the password, picks the second city (after a key that is no
        answer) and sends; `seen` gets the terminal's modes and where the keys' echo goes."""
        def at_choice(session):
            seen["key_lflag"] = session.settings()[3]
            seen["choice"] = len(session.output)
            os.write(session.master, b"x1\r")

        def at_password(session):
            seen["line_lflag"] = session.settings()[3]
            os.write(session.master, PASSWORD.encode(enc) + b"\r")

        return [
            (shown(DEFAULT_LINE, enc), (NAME + "\r").encode(enc)),
            (shown(PASSWORD_LINE, enc), at_password),
            (shown(CHOICE_PROMPT, enc), at_choice),
            (b"> 1\r\n", None),
            (shown(CHOSEN, enc), b"\r"),
            (shown(MENU, enc), b"0\r"),
        ]

    def check_sent(self, charset):
        fetch, sent = self.server.requests
        self.assertEqual((fetch.method, fetch.target), ("GET", b"/form.htm"))
        codec = CODECS[charset]
        self.assertEqual(query_pairs(sent.body), {
            "name": NAME.encode(codec), "pw": PASSWORD.encode(codec),
            "city": "大阪".encode(codec)})

    def check_keys_and_password_unseen(self, output, seen):
        # Keys are read without echo: of "x1" only the 1 is shown, once, by the prompt.
        self.assertFalse(seen["key_lflag"] & (termios.ECHO | termios.ICANON))
        self.assertTrue(output[seen["choice"]:].startswith(b"1\r\n"), output[seen["choice"]:])
        # The password line is read without echo; no part of it is ever shown.
        self.assertFalse(seen["line_lflag"] & termios.ECHO)
        self.assertTrue(seen["line_lflag"] & termios.ICANON)
        for code in ("utf-8", "cp932"):
            self.assertNotIn("秘密".encode(code), output)
        self.assertNotIn(b"himitsu", output)

    def test_a_session_on_a_utf8_terminal_reads_as_utf8(self):
        for charset in CODECS:
            with self.subTest(charset=charset):
                seen = {}
                r, before, after = self.run_session(charset, UTF8,
                                                    self.typical_script("utf-8", seen))
                self.assertEqual(r.returncode, 0, r)  # the viewer replaced vorna
                text_shown = r.stdout.decode("utf-8")  # nothing but UTF-8 reached it
                for text in (CONVERTING, SCANNING + "･･･", "Character Set [", "お名前",
                             DEFAULT_LINE, PASSWORD_LINE, "都市", "●東京", "○大阪",
                             CHOICE_PROMPT, MENU):
                    self.assertIn(text.replace("\n", "\r\n"), text_shown)
                self.assertIn(NAME, text_shown)  # the terminal's own echo of the typed name
                self.assertNotIn(PROMPT.encode("cp932"), r.stdout)
                self.check_keys_and_password_unseen(r.stdout, seen)
                self.check_sent(charset)
                self.assertEqual(before, after)

    def test_the_same_session_in_the_c_locale_shows_the_shift_jis_bytes(self):
        for charset in CODECS:
            with self.subTest(charset=charset):
                seen = {}
                r, before, after = self.run_session(charset, C_LOCALE,
                                                    self.typical_script("cp932", seen))
                self.assertEqual(r.returncode, 0, r)
                for text in (CONVERTING, SCANNING + "･･･", "お名前", DEFAULT_LINE,
                             PASSWORD_LINE, "●東京", "○大阪", CHOICE_PROMPT, MENU):
                    self.assertIn(on_terminal(text.encode("cp932")), r.stdout)
                self.assertNotIn(PROMPT.encode("utf-8"), r.stdout)
                self.check_keys_and_password_unseen(r.stdout, seen)
                self.check_sent(charset)
                self.assertEqual(before, after)

    def test_a_line_of_bytes_that_are_no_utf8_is_asked_again(self):
        # (A character that Shift-JIS lacks would go as &#N;, as a browser sends it.)
        script = [
            (shown(DEFAULT_LINE, "utf-8"), b"caf\xff\r"),
            # The typed line as the terminal echoed it, the message, and the prompt line again
            # as it was written: the default, a carriage return and the prompt over it.
            (shown(DEFAULT_LINE, "utf-8") + b"caf\xff" +
             shown("\n" + NOT_SHIFT_JIS + "\n" + PROMPT + "山田\r" + PROMPT, "utf-8"),
             (NAME + "\r").encode("utf-8")),
            (shown(PASSWORD_LINE, "utf-8"), b"pass\xff\r"),
            # The password's Enter was not echoed: the message begins on a line of its own.
            (shown(PASSWORD_LINE + "\n" + NOT_SHIFT_JIS + "\n" + PROMPT + "\r" + PROMPT,
                   "utf-8"), (PASSWORD + "\r").encode("utf-8")),
            (shown(CHOICE_PROMPT, "utf-8"), b"1\r"),
            (shown(CHOSEN, "utf-8"), b"\r"),
            (shown(MENU, "utf-8"), b"0\r"),
        ]
        r, before, after = self.run_session("EUC-JP", UTF8, script)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(r.stdout.count(NOT_SHIFT_JIS.encode("utf-8")), 2)
        self.assertNotIn(b"pass\xff", r.stdout)  # the refused password stays unseen
        self.check_sent("EUC-JP")
        self.assertEqual(before, after)

    def test_a_save_name_is_the_file_name_as_typed_in_the_terminals_code(self):
        # File names are the terminal's own: the shell (and `httpget @保存テスト`) finds the
        # file by the bytes typed. An empty name is asked for again.
        name = "保存テスト"
        script = [
            (shown(DEFAULT_LINE, "utf-8"), (NAME + "\r").encode("utf-8")),
            (shown(PASSWORD_LINE, "utf-8"), (PASSWORD + "\r").encode("utf-8")),
            (shown(CHOICE_PROMPT, "utf-8"), b"1\r"),
            (shown(CHOSEN, "utf-8"), b"\r"),
            (shown(MENU, "utf-8"), b"1\r"),
            (shown(SAVE_PROMPT, "utf-8"), b"\r"),
            (shown(SAVE_PROMPT + "\n" + SAVE_PROMPT, "utf-8"), (name + "\r").encode("utf-8")),
        ]
        r, before, after = self.run_session("Shift_JIS", UTF8, script)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(len(self.server.requests), 1)  # saved, not sent
        utf8 = name.encode("utf-8")
        names = os.listdir(os.fsencode(self.box.dir))
        for saved in (utf8, utf8 + b".bod", utf8 + b".hed"):
            self.assertIn(saved, names)
        self.assertNotIn(name.encode("cp932"), names)
        with open(os.path.join(os.fsencode(self.box.dir), utf8), "rb") as f:
            order = f.read()
        self.assertIn(b"Request-Entity-Body: " + utf8 + b".bod\r\n", order)
        self.assertEqual(before, after)

    def test_a_save_name_that_cannot_be_used_is_shown_as_typed(self):
        name = "無い場所/注文"
        script = [
            (shown(DEFAULT_LINE, "utf-8"), (NAME + "\r").encode("utf-8")),
            (shown(PASSWORD_LINE, "utf-8"), (PASSWORD + "\r").encode("utf-8")),
            (shown(CHOICE_PROMPT, "utf-8"), b"\r"),
            (shown(MENU, "utf-8"), b"1\r"),
            (shown(SAVE_PROMPT, "utf-8"), (name + "\r").encode("utf-8")),
        ]
        r, before, after = self.run_session("Shift_JIS", UTF8, script)
        self.assertEqual(r.returncode, 255, r)
        self.assertIn(on_terminal(("[" + name + " がオープンできません。]\a\n").encode("utf-8")),
                      r.stdout)
        self.assertEqual(before, after)


# Two forms: the first asks its radio group (a choice prompt) before its text field, the
# second has a text field only. Its page declares its code, so no kanji-code question comes.
KEYS_PAGE = """<html><head>
<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">
</head><body>
<form action="{action}" method=post>
都市 <input type=radio name=city value="東京" checked>東京 <input type=radio name=city value="大阪">大阪
<br><input name=q></form>
<form action="{action}" method=post><input name=q2></form>
</body></html>
"""
# The keys of an arrow, a keypad arrow and a function key as terminals send them.
ARROW_KEYS = b"\x1b[C" + b"\x1bOA" + b"\x1b[15~" + b"\x1b[1;5D"


class ChoiceKeys(SandboxTest):
    """Keys that a terminal sends as escape sequences, typed at a choice prompt on a
    pseudo-terminal: ignored there, with none of their bytes left for the next answer, while
    an ESC alone still goes on to the next form."""

    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", FAKE_OK)
        action = self.server.url("/echo")
        self.server.add_route("/form.htm", KEYS_PAGE.format(action=action).encode("cp932"),
                              "text/html; charset=Shift_JIS")
        self.env = dict(C_LOCALE, PATH=os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin",
                                                        "/bin"]))

    def run_keys(self, script):
        r, before, after = self.box.run_pty([self.server.url("/form.htm")], script,
                                            env=self.env)
        self.assertEqual(r.returncode, 0, r)  # the viewer replaced vorna
        self.assertEqual(before, after)
        fetch, sent = self.server.requests
        return query_pairs(sent.body)

    def test_an_arrow_key_at_a_choice_prompt_is_ignored(self):
        script = [
            (shown(CHOICE_PROMPT, "cp932"), ARROW_KEYS + b"1\r"),
            (shown(CHOSEN, "cp932"), b"\r"),
            (shown(PROMPT, "cp932"), b"tokyo\r"),
            (shown(MENU, "cp932"), b"0\r"),
        ]
        self.assertEqual(self.run_keys(script), {"city": "大阪".encode("cp932"), "q": b"tokyo"})

    def test_an_esc_alone_goes_on_to_the_next_form(self):
        # The ESC comes alone, the answer only once the next form asks: an answer that
        # begins with 'O' is no part of a key.
        script = [
            (shown(CHOICE_PROMPT, "cp932"), b"\x1b"),
            (shown(PROMPT, "cp932"), b"Osaka\r"),
            (shown(MENU, "cp932"), b"0\r"),
        ]
        self.assertEqual(self.run_keys(script), {"q2": b"Osaka"})


TMUX = shutil.which("tmux")


@unittest.skipUnless(TMUX, "tmux is not installed")
class TextPromptCursor(SandboxTest):
    """On a terminal the text prompt is a line editor: the default stands after the prompt,
    editable, the cursor at its end. tmux, a terminal emulator that reports its cursor, shows
    where it really is on a UTF-8 terminal, whatever the width of the characters before it
    (wide kanji, an ambiguous-width mark, ASCII)."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.socket = self.box.file("tmux.socket")  # a server of this test's own

    def tearDown(self):
        self.tmux("kill-server")
        super().tearDown()

    def tmux(self, *args):
        return subprocess.run([TMUX, "-S", self.socket, "-u", "-f", "/dev/null"] + list(args),
                              cwd=self.box.dir, env=self.box.environment(UTF8),
                              capture_output=True, timeout=30)

    def screen(self):
        """(the lines tmux shows, cursor x, cursor y, whether the program has ended)."""
        lines = self.tmux("capture-pane", "-p").stdout.decode("utf-8").split("\n")
        state = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{pane_dead}").stdout.split()
        return lines, int(state[0]), int(state[1]), state[2] == b"1"

    def wait_for_screen(self, line, cursor_x):
        """Waits until a line of the screen is `line` and the cursor stands on it at
        `cursor_x`; returns what tmux showed last when it never does."""
        for _ in range(300):
            lines, x, y, ended = self.screen()
            if y < len(lines) and lines[y] == line and x == cursor_x:
                return None
            if ended:
                break
            select_wait(0.1)
        return lines, x, y

    def test_the_cursor_stands_after_the_default(self):
        default = "山田○abc"
        self.box.write("page.htm", '<meta charset="Shift_JIS"><form action=q>名前 '
                                   '<input name=n value="%s"></form>' % default)
        r = self.tmux("new-session", "-d", "-x", "80", "-y", "24", VORNA, "page.htm", ";",
                      "set-option", "-g", "remain-on-exit", "on")
        self.assertEqual(r.returncode, 0, r)
        # The prompt is six wide characters and '>': 13 columns; the default's two kanji, the
        # mark and three letters take 8 more.
        self.assertIsNone(self.wait_for_screen(PROMPT + default, 21))
        lines, _, y, _ = self.screen()
        self.assertEqual(lines[y - 1], "名前")  # page text, readable
        # What is typed goes in at the cursor: a wide character after the default.
        self.tmux("send-keys", "-l", "東")
        self.assertIsNone(self.wait_for_screen(PROMPT + default + "東", 23))
        self.tmux("send-keys", "Enter")
        self.assertIsNone(self.wait_for_screen("選択>", 5))
        self.tmux("send-keys", "-l", "3")  # the quit choice of the menu
        self.tmux("send-keys", "Enter")
        ended = False
        for _ in range(300):
            lines, _, _, ended = self.screen()
            if ended:
                break
            select_wait(0.1)
        self.assertTrue(ended, lines)
        self.assertIn("選択>3", lines)


def select_wait(seconds):
    """Lets `seconds` pass without busy waiting."""
    select.select([], [], [], seconds)


def read_all(master):
    """Everything the program left on the terminal, once the terminal's last user is gone."""
    out = b""
    while True:
        try:
            data = os.read(master, 4096)
        except OSError:  # EIO: no one has the terminal open any more
            return out
        if not data:
            return out
        out += data


if __name__ == "__main__":
    unittest.main()
