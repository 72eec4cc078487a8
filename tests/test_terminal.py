"""vorna on a UTF-8 terminal: what it writes to a terminal whose locale is UTF-8 is shown as
UTF-8, what is typed there reaches it as Shift-JIS; a pipe, a file or a terminal in the C
locale gets the Shift-JIS bytes unchanged."""

import os
import pty
import subprocess
import unittest

from harness import FAKE_COPY, VORNA, SandboxTest, bracketed

UTF8 = {"LC_ALL": "C.UTF-8"}
C_LOCALE = {"LC_ALL": "C"}

CONVERTING = "\nvorna : 文字コード変換中\n"
SCANNING = "\nvorna :　解析中"
NO_FORM = "FORM　タグが見つかりませんでした。"
NO_FORM_PAGE = "<html><p>フォームのないページ</p></html>\n"


def on_terminal(text):
    """`text` as a terminal shows it: every newline written as CR LF."""
    return text.replace(b"\n", b"\r\n")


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
            shown = read_all(master)
        finally:
            if slave >= 0:
                os.close(slave)
            os.close(master)
        self.assertEqual(p.returncode, 255)
        self.assertEqual(p.stdout, (CONVERTING + SCANNING).encode("cp932"))
        self.assertEqual(shown, on_terminal(b"[" + NO_FORM.encode("utf-8") + b"]\a\n"))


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
