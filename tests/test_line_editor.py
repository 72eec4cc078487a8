"""The line editor of the prompts on a terminal, typed at with real keys: on tmux in a UTF-8
locale, and in the C locale behind GNU screen, a terminal that shows Shift-JIS.  What the saved
order file holds is what a send would send; the screen is what the terminal shows, cursor and
all.  Through a pipe the prompts stay as they were (test_dialogue.py and the others)."""

import os
import signal
import stat
import time
import unittest
import urllib.parse

from harness import BUILD_DIR, FAKE_COPY, FAKE_OK, FAKE_REAL_NKF, SandboxTest, main, run_job
from http_server import TestServer
from tmux_terminal import NO_SCREEN, NO_TMUX, SCREEN, TMUX, Terminal

PROMPT = "入力をどうぞ>"
MENU_PROMPT = "選択>"
AREA_KEYS = "複数行の入力欄：Ctrl-J か Alt-Enter で改行、Ctrl-X Ctrl-E でエディタ、Enter で決定"
SAVE_NAME = "out"

# A text field with a default, a text area with two lines, a text field without one and a
# password field with a default; it names its code, so no kanji-code question comes.
PAGE = ('<meta charset="Shift_JIS"><form action=q>名前 <input name=n value="山田abc"><br>'
        '本文 <textarea name=msg>一行目\n二行目</textarea><br>'
        '件名 <input name=t><br>暗証 <input type=password name=pw value=keep></form>')
# What each field's prompt row shows at first (the cursor at its end), in order.
FIELD_ROWS = [PROMPT + "山田abc", "二行目", PROMPT, PROMPT]
FIELDS = ["n", "msg", "t", "pw"]
# What the order holds for each field left as it stood: a text area's lines go with CR LF, as
# a browser sends them.
DEFAULTS = {"n": "山田abc", "msg": "一行目\r\n二行目", "t": "", "pw": "keep"}


def order_pairs(order):
    """{name: value} of the query of a saved GET order, the values in Shift-JIS decoded."""
    uri = [line for line in order.split(b"\r\n") if line.startswith(b"URI: ")][0]
    query = uri.partition(b"?")[2]
    pairs = {}
    for pair in query.split(b"&"):
        name, _, value = pair.partition(b"=")
        pairs[name.decode()] = urllib.parse.unquote_to_bytes(value.replace(b"+", b" ")).decode("cp932")
    return pairs


@unittest.skipUnless(TMUX, NO_TMUX)
class TerminalTest(SandboxTest):
    """A sandbox with the page and a copying nkf, and terminals that go with the test."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", PAGE)
        self.terminals = []

    def tearDown(self):
        for terminal in self.terminals:
            terminal.close()
        super().tearDown()

    def terminal(self, shift_jis, columns=80, rows=24, page="page.htm", env=None):
        if shift_jis and not SCREEN:
            self.skipTest(NO_SCREEN)
        terminal = Terminal(self.box, [page], columns, rows, shift_jis, env)
        self.terminals.append(terminal)
        return terminal

    def remove_saved(self):
        """Removes the order saved before and its companions, so that saving asks nothing."""
        for suffix in ("", ".jar", ".bod", ".hed"):
            if self.box.exists(SAVE_NAME + suffix):
                os.unlink(self.box.file(SAVE_NAME + suffix))

    def save(self, terminal):
        """Answers the menu with save and the name; the pairs the order holds."""
        terminal.wait_for_row(MENU_PROMPT)
        terminal.type("1")
        terminal.keys("Enter")
        terminal.wait_for_text("保存先")
        terminal.type(SAVE_NAME)
        terminal.keys("Enter")
        terminal.wait_until_ended()
        return order_pairs(self.box.read(SAVE_NAME))


class EditingKeys(TerminalTest):
    """The keys of item after item, in both terminals: what the order receives."""

    def fill(self, shift_jis, keys):
        """Fills the page's fields with `keys` ({field: [step, ...]}, a step a tmux key name, or
        ("type", text), or ("paste", text)); a field without keys gets Enter alone."""
        terminal = self.terminal(shift_jis)
        for field, row in zip(FIELDS, FIELD_ROWS):
            terminal.wait_for_row(row)
            for step in keys.get(field, []):
                if isinstance(step, tuple):
                    getattr(terminal, step[0])(step[1])
                else:
                    terminal.keys(step)
            terminal.keys("Enter")
        return self.save(terminal)

    def test_keys_table(self):
        cases = [
            ("Enter keeps every default", {}, {}),
            ("the default edited in the middle",
             {"n": ["Left", "Left", "Left", ("type", "X")]}, {"n": "山田Xabc"}),
            ("Ctrl-U clears the default", {"n": ["C-u"]}, {"n": ""}),
            ("Backspace empties it", {"n": ["BSpace"] * 5}, {"n": ""}),
            ("Home and End", {"n": ["Home", ("type", "A"), "End", ("type", "Z")]},
             {"n": "A山田abcZ"}),
            ("Ctrl-A, Ctrl-E, Ctrl-B, Ctrl-F, Delete, Ctrl-K, Ctrl-W",
             {"n": ["C-a", "DC", "C-f", ("type", "_"), "C-e", "C-b", "C-b", "C-k", ("type", " x"),
                    "C-w"]},
             {"n": "田_a "}),
            # No key's sequence becomes text: not the arrows (Up with no answer before), not
            # Page Up, Insert, F5, Ctrl-Left.
            ("arrows and other keys are never sent",
             {"n": ["End", "Up", "Down", "Left", ("type", "?"), "Right", "PageUp", "IC", "F5",
                    "C-Right", ("type", "!")]},
             {"n": "山田ab?c!"}),
            ("Backspace over 日本語", {"t": [("type", "日本語"), "BSpace", "Left", "BSpace"]},
             {"t": "本"}),
            ("Up brings the answers typed before, a text area's joined",
             {"n": [("type", "!")], "t": ["Up"]}, {"n": "山田abc!", "t": "一行目二行目"}),
            ("Up twice, the first answer", {"t": ["Up", "Up"]}, {"t": "山田abc"}),
            ("a two-line answer typed into the text area",
             {"msg": ["C-u", "BSpace", "C-u", ("type", "一"), "C-j", ("type", "二"), "M-Enter",
                      ("type", "三")]},
             {"msg": "一\r\n二\r\n三"}),
            ("Up and Down move between its lines",
             {"msg": ["Up", ("type", "!"), "Down", ("type", "?")]}, {"msg": "一行目!\r\n二行目?"}),
            ("a typed password replaces its default", {"pw": [("type", "s3cret")]},
             {"pw": "s3cret"}),
        ]
        for shift_jis in (False, True):
            for what, keys, changed in cases:
                with self.subTest(what, shift_jis=shift_jis):
                    self.remove_saved()
                    expected = dict(DEFAULTS, **changed)
                    try:
                        self.assertEqual(self.fill(shift_jis, keys), expected)
                    finally:
                        self.terminals.pop().close()

    def test_pasted_lines(self):
        # tmux pastes as a terminal does, bracketed since the prompt asks for it: the text
        # area keeps the line breaks, a text field drops them, and none reaches the password.
        pasted = "first line\nsecond line\nthird line"
        pairs = self.fill(False, {"msg": ["C-u", "BSpace", "C-u", ("paste", pasted)],
                                  "t": [("paste", pasted)],
                                  "pw": [("type", "typed")]})
        self.assertEqual(pairs, dict(DEFAULTS, msg=pasted.replace("\n", "\r\n"),
                                     t="first linesecond linethird line",
                                     pw="typed"))

    def test_the_question_before_a_file_is_replaced_shows_its_name(self):
        # The name stands in the question as typed, in the terminal's code, and the line
        # editor that reads the answer draws the question with it.
        name = "保存"
        for shift_jis in (False, True):
            with self.subTest(shift_jis=shift_jis):
                path = os.path.join(os.fsencode(self.box.dir),
                                    name.encode("cp932" if shift_jis else "utf-8"))
                with open(path, "wb") as f:
                    f.write(b"kept")
                terminal = self.terminal(shift_jis)
                try:
                    for row in FIELD_ROWS:
                        terminal.wait_for_row(row)
                        terminal.keys("Enter")
                    terminal.wait_for_row(MENU_PROMPT)
                    terminal.type("1")
                    terminal.keys("Enter")
                    terminal.wait_for_text("保存先")
                    terminal.type(name)
                    terminal.keys("Enter")
                    question = name + " はもうあります。置き換えますか (y/n)>"
                    terminal.wait_for_row(question)
                    terminal.type("y")
                    terminal.wait_for_row(question + "y")
                    terminal.keys("Enter")
                    terminal.wait_until_ended()
                finally:
                    self.terminals.pop().close()
                with open(path, "rb") as f:
                    self.assertTrue(f.read().startswith(b"Method: GET\r\n"))


class Screen(TerminalTest):
    """What the terminal shows while a line is edited: wide characters deleted whole, a long
    line at 40 columns as at 200, the text area's rows and its keys, a resize."""

    def one_field(self, default=""):
        self.box.write("one.htm", '<meta charset="Shift_JIS"><form action=q>名前'
                                  '<br><input name=t value="%s"></form>' % default)
        return "one.htm"

    def test_backspace_over_wide_characters(self):
        for shift_jis in (False, True):
            with self.subTest(shift_jis=shift_jis):
                terminal = self.terminal(shift_jis, page=self.one_field())
                terminal.wait_for_row(PROMPT, 13)
                terminal.type("日本語")
                terminal.wait_for_row(PROMPT + "日本語", 19)
                terminal.keys("BSpace")
                terminal.wait_for_row(PROMPT + "日本", 17)
                terminal.keys("Left")
                terminal.wait_for_row(PROMPT + "日本", 15)
                terminal.keys("BSpace")
                terminal.wait_for_row(PROMPT + "本", 13)
                terminal.close()

    def test_a_long_line_at_40_and_at_200_columns(self):
        kanji = "一二三四五六七八九十" * 4  # 80 columns: a default of 30, 10 more typed
        for shift_jis in (False, True):
            for columns, end_row, end_x, home_row in (
                    (40, PROMPT + "<" + kanji[-12:], 38, PROMPT + kanji[:12] + ">"),
                    (200, PROMPT + kanji, 93, PROMPT + kanji)):
                with self.subTest(shift_jis=shift_jis, columns=columns):
                    terminal = self.terminal(shift_jis, columns, page=self.one_field(kanji[:30]))
                    terminal.wait_for_row(PROMPT + kanji[:30] if columns == 200 else
                                          PROMPT + "<" + kanji[18:30])
                    terminal.type(kanji[30:])
                    rows, y = terminal.wait_for_row(end_row, end_x)
                    self.assertEqual(rows[y - 1].rstrip(), "名前")  # nothing wrapped above it
                    terminal.keys("Home")
                    terminal.wait_for_row(home_row, 13)
                    terminal.keys("C-e")
                    terminal.wait_for_row(end_row, end_x)
                    terminal.close()

    def test_a_resize_draws_the_line_anew(self):
        # Narrower, the terminal wraps the row anew (tmux keeps the cursor's row and moves
        # what is above it up); the prompt and the line are drawn again where the row began,
        # nothing of the old row is left and nothing above it is lost. Wider again, the same.
        text = "0123456789" * 6
        terminal = self.terminal(False, 80, page=self.one_field(text))
        for columns, row, x in ((80, PROMPT + text, 73), (40, PROMPT + "<" + text[-25:], 39),
                                (30, PROMPT + "<" + text[-15:], 29), (100, PROMPT + text, 73)):
            if columns != 80:
                terminal.resize(columns, 24)
            rows, y = terminal.wait_for_row(row, x)
            self.assertEqual(rows[y - 1].rstrip(), "名前", columns)
            self.assertEqual(sum(PROMPT in r for r in rows), 1, rows)

    def test_a_text_area_shows_its_keys_and_its_lines(self):
        for shift_jis in (False, True):
            with self.subTest(shift_jis=shift_jis):
                terminal = self.terminal(shift_jis, 100)
                terminal.wait_for_row(PROMPT + "山田abc")
                terminal.keys("Enter")
                rows, y = terminal.wait_for_row("二行目", 6)
                self.assertEqual([r.rstrip() for r in rows[y - 2:y]], [AREA_KEYS, PROMPT + "一行目"])
                terminal.keys("C-j")
                terminal.type("三")
                rows, y = terminal.wait_for_row("三", 2)
                self.assertEqual(rows[y - 1].rstrip(), "二行目")
                terminal.close()


class ExternalEditor(TerminalTest):
    """Ctrl-X Ctrl-E opens the text area's text in the user's editor, a stand-in that notes
    how it was started and what it found, and writes its own text."""

    def stand_in(self, name):
        """A stand-in editor `name`: it notes its arguments, the file's mode and text (in
        NAME.args, .mode, .text), what its open descriptors are and the lock's variable (in
        .fds, .lock), and writes two lines of its own."""
        notes = self.box.file(name)
        self.box.program(name, (
            'PATH=/usr/bin:/bin\n'
            'for file; do :; done\n'  # the last argument
            'printf "%%s\\n" "$@" > %s.args\n'
            'stat -c %%a "$file" > %s.mode\n'
            'cat "$file" > %s.text\n'
            'for fd in /proc/$$/fd/*; do readlink "$fd"; done > %s.fds\n'
            'printf "%%s" "${VORNA_LOCK_FD-none}" > %s.lock\n'
            'printf "edited\\nby %s\\n" > "$file"') % (notes, notes, notes, notes, notes, name))
        return notes

    def read_notes(self, notes):
        with open(notes + ".args") as f:
            args = f.read().split("\n")[:-1]
        with open(notes + ".mode") as f:
            mode = f.read().strip()
        with open(notes + ".text", "rb") as f:
            text = f.read()
        return args, mode, text

    def test_the_editor_key(self):
        tmp = self.box.file("tmp")
        os.mkdir(tmp)
        visual = self.box.file(".bin/visual")
        notes = {name: self.stand_in(name) for name in ("visual", "editor", "sensible-editor")}
        cases = [
            ("$VISUAL first", {"VISUAL": visual, "EDITOR": "editor"}, "visual", []),
            ("then $EDITOR, its words split", {"EDITOR": "editor --flag"}, "editor", ["--flag"]),
            ("then sensible-editor", {"VISUAL": "", "EDITOR": ""}, "sensible-editor", []),
        ]
        for what, env, name, words in cases:
            with self.subTest(what):
                self.remove_saved()
                terminal = self.terminal(False, 100, env=dict(env, TMPDIR=tmp))
                try:
                    terminal.wait_for_row(PROMPT + "山田abc")
                    terminal.keys("Enter")
                    terminal.wait_for_row("二行目")
                    terminal.keys("C-x", "C-e")
                    terminal.wait_for_row("by " + name)
                    terminal.type("!")
                    terminal.keys("Enter")
                    for _ in range(2):
                        terminal.wait_for_row(PROMPT)
                        terminal.keys("Enter")
                    pairs = self.save(terminal)
                finally:
                    self.terminals.remove(terminal)
                    terminal.close()
                self.assertEqual(pairs["msg"], "edited\r\nby %s!" % name)
                args, mode, text = self.read_notes(notes[name])
                # Started without a shell: its words, then the file, new in $TMPDIR, 0600,
                # with the text area's text; removed afterwards.
                self.assertEqual(args[:-1], words)
                self.assertEqual(os.path.dirname(args[-1]), tmp)
                self.assertEqual(mode, "600")
                self.assertEqual(text, "一行目\n二行目".encode("utf-8"))
                self.assertEqual(os.listdir(tmp), [])
                # No part of the run: it holds no descriptor of the locked directory (one that
                # an editor left running would keep the directory locked after vorna), nor of
                # the form being played, and no variable names one to it.
                with open(notes[name] + ".fds") as f:
                    held = f.read().split("\n")
                here = os.path.realpath(self.box.dir)
                for path in (here, os.path.join(here, "tmp_dA.$$$"), os.path.join(here, "tmp_iA.$$$")):
                    self.assertNotIn(path, held)
                with open(notes[name] + ".lock") as f:
                    self.assertEqual(f.read(), "none")

    def test_an_ending_signal_while_the_editor_runs_takes_its_file_along(self):
        # The editor waits; vorna, ended meanwhile, leaves neither the file with the text in
        # it nor its terminal's settings behind.
        tmp = self.box.file("tmp")
        os.mkdir(tmp)
        started = self.box.file("started")
        self.box.program("waiting", 'PATH=/usr/bin:/bin\nfor file; do :; done\n'
                         'echo "$file" > %s\nexec sleep 30' % started)
        terminal = self.terminal(False, 100, env={"VISUAL": "waiting", "TMPDIR": tmp})
        terminal.wait_for_row(PROMPT + "山田abc")
        terminal.keys("Enter")
        terminal.wait_for_row("二行目")
        terminal.keys("C-x", "C-e")
        for _ in range(300):
            if os.path.exists(started) and os.listdir(tmp):
                break
            time.sleep(0.1)
        self.assertEqual(len(os.listdir(tmp)), 1)
        vorna = int(terminal.tmux("display", "-p", "#{pane_pid}").stdout)
        os.kill(vorna, signal.SIGTERM)
        terminal.wait_until_ended()
        self.assertEqual(os.listdir(tmp), [])


# A radio group of fifteen, asked a page at a time, before a text field.
RADIOS = ('<meta charset="Shift_JIS"><form action=q>' +
          "".join('<input type=radio name=r value=%d>R%d ' % (i, i) for i in range(15)) +
          '<br><input name=t></form>')
FIRST_PAGE = "選択する番号を入力してください[0-9]".encode("cp932")
LAST_PAGE = "選択する番号を入力してください[10-14]".encode("cp932")
ENDED_PAGE = "（リターンのみで次のリスト）> ".encode("cp932")


class KeysOnAPseudoTerminal(SandboxTest):
    """Keys typed ahead, Backspace at a choice prompt, a stop and a continue, and pasted text
    in the C locale: on a pseudo-terminal with the bytes a terminal sends."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("httpget", FAKE_OK)
        self.box.fake("esewww", FAKE_OK)

    def test_keys_typed_ahead_of_the_menu_are_dropped(self):
        # Enter twice at the last field: the second must not send the form at the menu.
        self.box.write("page.htm", '<meta charset="Shift_JIS"><form action=q><input name=t></form>')
        for term in ({"TERM": "xterm"}, {}):
            with self.subTest(term=term):
                r, before, after = self.box.run_pty(["page.htm"], [
                    (PROMPT.encode("cp932"), b"abc\r\r"),
                    (MENU_PROMPT.encode("cp932"), b"3\r"),
                ], env=term)
                self.assertEqual(r.returncode, 255, r)  # quit: nothing was sent
                self.assertEqual(self.box.calls("httpget"), [])
                self.assertEqual(before, after)

    def test_backspace_takes_back_a_digit_at_a_choice_prompt(self):
        self.box.write("page.htm", RADIOS)
        r, _, _ = self.box.run_pty(["page.htm"], [
            (FIRST_PAGE, b"\r"),
            (LAST_PAGE, b"15\x7f3\r"),
            (b"\x81\x9C", b"\r"),  # R13 chosen: the page shows it
            (PROMPT.encode("cp932"), b"\r"),
            (MENU_PROMPT.encode("cp932"), b"1\r"),
            (b"(", SAVE_NAME.encode() + b"\r"),
        ], env={"TERM": "xterm"})
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(order_pairs(self.box.read(SAVE_NAME)), {"r": "13", "t": ""})
        self.assertIn(b"> 15\b \b3", r.stdout)  # the digit taken back on the screen too

    def test_a_stop_and_a_continue_draw_the_prompt_and_the_line_again(self):
        self.box.write("page.htm", RADIOS)
        seen = {}

        def stop_and_continue(session):
            session.type(b"\x1a")  # Ctrl-Z
            session.wait_state(stopped=True)
            seen["mark"] = len(session.output)
            os.kill(session.pid, signal.SIGCONT)
            session.wait_state(stopped=False)

        def after(prompt_bytes):
            def check(session):
                for _ in range(100):
                    if prompt_bytes in session.output[seen["mark"]:]:
                        break
                    session._read(0.1)
                seen.setdefault("again", []).append(bytes(session.output[seen["mark"]:]))
            return check

        r, before, after_settings = run_job(self.box, ["page.htm"], [
            (FIRST_PAGE, b"1"),
            (b"> 1", stop_and_continue),
            (None, after(ENDED_PAGE + b"1")),
            (None, b"\r\r"),
            (LAST_PAGE, b"\r"),
            (PROMPT.encode("cp932"), b"typed"),
            (b"typed", stop_and_continue),
            (None, after(PROMPT.encode("cp932") + b"typed")),
            (None, b"\x03"),
        ], env={"TERM": "xterm"}, timeout=20)
        self.assertEqual(r.returncode, -signal.SIGINT, r)
        choice_again, line_again = seen["again"]
        self.assertIn(ENDED_PAGE + b"1", choice_again)  # the choice prompt and its digit
        self.assertIn(PROMPT.encode("cp932") + b"typed", line_again)
        self.assertEqual(before, after_settings)

    def test_pasted_lines_in_the_c_locale(self):
        # The bytes a Shift-JIS terminal sends for a bracketed paste of three lines, into the
        # text area and into a text field before the password field.
        self.box.write("page.htm", PAGE)
        paste = b"\x1b[200~" + "一\r\n二\n三".encode("cp932") + b"\x1b[201~"
        r, _, _ = self.box.run_pty(["page.htm"], [
            ((PROMPT + "山田abc").encode("cp932"), b"\r"),
            ("二行目".encode("cp932"), b"\x15\x7f\x15" + paste + b"\r"),
            (PROMPT.encode("cp932"), paste + b"\r"),
            (PROMPT.encode("cp932"), b"pw\r"),
            (MENU_PROMPT.encode("cp932"), b"1\r"),
            (b"(", SAVE_NAME.encode() + b"\r"),
        ], env={"TERM": "xterm"})
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(order_pairs(self.box.read(SAVE_NAME)),
                         dict(DEFAULTS, msg="一\r\n二\r\n三", t="一二三", pw="pw"))


def at_prompt(number, keys):
    """A step of run_pty: types `keys` (UTF-8) once the line editor of the `number`th prompt
    has begun to read."""
    def step(session):
        deadline = time.time() + 30
        while session.output.count(PASTE_ON) < number:
            if time.time() > deadline:
                raise AssertionError("no prompt %d in %r" % (number, bytes(session.output[-500:])))
            if not session._read(0.1) and session.proc.poll() is not None:
                raise AssertionError("ended before prompt %d" % number)
        session.type(keys.encode("utf-8"))
    return step


PASTE_ON = b"\x1b[?2004h"


class SentThroughTheEditor(SandboxTest):
    """Whole sends from a UTF-8 terminal: the page fetched from a local server, converted by
    the real nkf, its answers edited, converted to the page's code and sent by httpget."""

    def test_edited_answers_reach_the_server_in_the_pages_code(self):
        server = TestServer().start()
        self.addCleanup(server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", FAKE_OK)
        paste = "\x1b[200~" + "一\n二\n三" + "\x1b[201~"
        env = {"LC_ALL": "C.UTF-8", "TERM": "xterm",
               "PATH": os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])}
        # In every code the text area's lines, typed with Ctrl-J or pasted, reach the server
        # with CR LF, as a browser sends them.
        for charset, codec in (("Shift_JIS", "cp932"), ("EUC-JP", "euc_jp"),
                               ("ISO-2022-JP", "iso2022_jp"), ("UTF-8", "utf-8")):
            with self.subTest(charset):
                page = PAGE.replace("Shift_JIS", charset).replace(
                    "action=q", "action=%s method=post" % server.url("/echo"))
                path = "/form-%s.htm" % charset
                server.add_route(path, page.encode(codec), "text/html; charset=" + charset)
                server.clear()
                # Each prompt's keys once its editor reads (bracketed paste on): keys typed
                # ahead while an answer is converted would be echoed by the terminal.
                r, before, after = self.box.run_pty([server.url(path)], [
                    (None, at_prompt(1, "\x1b[D\x1b[D\x1b[D東京\r")),
                    (None, at_prompt(2, "\x15\x7f\x15" + paste + "\r")),
                    (None, at_prompt(3, paste + "\r")),
                    (None, at_prompt(4, "秘密\r")),
                    (None, at_prompt(5, "0\r")),
                ], env=env)
                self.assertEqual(r.returncode, 0, r)  # the viewer replaced vorna
                fetch, sent = server.requests
                pairs = {}
                for pair in sent.body.split(b"&"):
                    name, _, value = pair.partition(b"=")
                    raw = urllib.parse.unquote_to_bytes(value.replace(b"+", b" "))
                    pairs[name.decode()] = raw.decode(codec)
                self.assertEqual(pairs, {"n": "山田東京abc", "msg": "一\r\n二\r\n三", "t": "一二三",
                                         "pw": "秘密"})
                self.assertNotIn("秘密".encode("utf-8"), r.stdout)
                self.assertEqual(before, after)


class ChoiceKeysThroughAPipe(SandboxTest):
    def test_a_japanese_answer_at_a_choice_prompt_is_no_key(self):
        # 子 is 0x8E 0x71: its second byte is 'q', which quits; 資 (0x8E 0x62) and 守
        # (0x8E 0x66) hold 'b' and 'f'. Each is one character, and no key.
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", '<meta charset="Shift_JIS"><form action=q><input type=radio '
                                   'name=r value=a>A <input type=radio name=r value=b>B '
                                   '<input name=t></form>')
        r = self.box.run(["page.htm"], stdin="子資守1\n\ntyped\n1\nout\n")
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(order_pairs(self.box.read("out")), {"r": "b", "t": "typed"})


if __name__ == "__main__":
    main()
