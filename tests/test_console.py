"""The console on a real pseudo-terminal: keys without echo, and the terminal's settings put
back on every way out; and standard input that ends at a prompt."""

import signal
import termios
import unittest

from harness import FAKE_COPY, SandboxTest, bracketed

# No charset meta tag: every playing of the form begins with the kanji-code question, a
# choice prompt that reads single keys.
RADIO_PAGE = "<form action=q><input type=radio name=r value=1>A <input type=radio name=r value=2>B</form>"
QUESTION = "選択する番号を入力".encode("cp932")
PROMPT = "入力をどうぞ>".encode("cp932")
INPUT_ENDED = bracketed("入力が終わりました。何も送信していません。")


class TerminalIsRestored(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)

    def check_restored(self, before, after):
        self.assertEqual(before, after)
        self.assertTrue(after[3] & termios.ECHO and after[3] & termios.ICANON)

    def test_a_key_is_read_without_echo_and_q_restores_the_terminal(self):
        self.box.write("page.htm", RADIO_PAGE)
        seen = {}

        def look(session):
            seen["lflag"] = session.settings()[3]
            seen["mark"] = len(session.output)  # what the keys may echo comes after this

        r, before, after = self.box.run_pty(["-e", "page.htm"], [
            (QUESTION, look),
            (None, b"x"),    # an ignored key: neither stored nor echoed
            (None, b"q"),
        ])
        self.assertEqual(r.returncode, 253)
        self.assertFalse(seen["lflag"] & termios.ECHO)
        self.assertFalse(seen["lflag"] & termios.ICANON)
        self.assertNotIn(b"x", r.stdout[seen["mark"]:])
        self.check_restored(before, after)

    def test_a_fatal_error_after_a_key_prompt_restores_the_terminal(self):
        # EUC chosen at the kanji-code question; converting the typed answer then fails.
        self.box.fake("nkf", "sys.exit(3) if args[1] != '-sO' else " + FAKE_COPY)
        self.box.write("page.htm", "<form action=q><input type=text name=t></form>")
        r, before, after = self.box.run_pty(["page.htm"], [(QUESTION, b"\r"),
                                                            (PROMPT, b"x\r")])
        self.assertEqual(r.returncode, 255)
        self.assertIn(bracketed("nkf が正常に終了しませんでした。"), r.stdout.replace(b"\r\n", b"\n"))
        self.check_restored(before, after)

    def test_sigint_at_a_key_prompt_restores_the_terminal(self):
        self.box.write("page.htm", RADIO_PAGE)
        r, before, after = self.box.run_pty(["-e", "page.htm"], [
            (QUESTION, lambda s: s.signal(signal.SIGINT))])
        self.assertEqual(r.returncode, -signal.SIGINT)
        self.check_restored(before, after)


class InputEnds(SandboxTest):
    def test_standard_input_ending_at_a_choice_prompt_ends_the_program(self):
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", RADIO_PAGE)
        for stdin in (b"", b"0"):
            r = self.box.run(["-e", "page.htm"], stdin=stdin)
            self.assertEqual((r.returncode, r.stderr), (255, INPUT_ENDED), stdin)


if __name__ == "__main__":
    unittest.main()
