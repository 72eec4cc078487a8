"""Signals at every kind of prompt on a pseudo-terminal where vorna runs as a shell's
foreground job: every way out puts the terminal's settings back, a stop (Ctrl-Z) hands the
terminal back as it was and a continue sets the prompt's mode again. And the signals that end
the program while an answer is being converted take the answer's temporary files with them."""

import os
import signal
import termios
import unittest

from harness import FAKE_COPY, FAKE_OK, SandboxTest, bracketed, run_job

PAGE = ("<meta charset=shift_jis><form action=q>Name <input name=n> Pass "
        "<input type=password name=p> City <input type=radio name=c value=1>A "
        "<input type=radio name=c value=2>B</form>")
PROMPT = "入力をどうぞ>".encode("cp932")
CHOICE = "選択する番号を入力 [0-1]".encode("cp932")
WRAPPED = "1ページ目に戻りました".encode("cp932")

# The keys that lead to each prompt: (what the prompt shows last, the keys typed before it).
AT_PROMPT = {
    "text": (b"Name\r\n" + PROMPT, b""),
    "password": (b"Pass\r\n" + PROMPT, b"abc\r"),
    "choice": (CHOICE, b"abc\rpw\r"),
}
# Each prompt's mode: (echo, lines).
MODE = {"text": (True, True), "password": (False, True), "choice": (False, False)}

# The ending signals, as a key typed on the terminal where there is one.
ENDING = [(signal.SIGINT, b"\x03"), (signal.SIGQUIT, b"\x1c"), (signal.SIGTERM, None),
          (signal.SIGHUP, None)]


def mode_of(settings):
    lflag = settings[3]
    return bool(lflag & termios.ECHO), bool(lflag & termios.ICANON)


class Prompts(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", PAGE)

    def reach(self, prompt):
        """The steps that reach `prompt` on a fresh pseudo-terminal."""
        shows, keys = AT_PROMPT[prompt]
        return [(None, keys), (shows, None)] if keys else [(shows, None)]

    def test_every_ending_signal_at_every_prompt_restores_the_terminal(self):
        for prompt in AT_PROMPT:
            for sig, key in ENDING:
                with self.subTest(prompt=prompt, signal=sig.name):
                    end = key if key else (lambda s, sig=sig: s.signal(sig))
                    r, before, after = run_job(self.box, ["page.htm"],
                                               self.reach(prompt) + [(None, end)], timeout=20)
                    self.assertEqual(r.returncode, -sig, r)
                    self.assertEqual(before, after)

    def test_stop_and_continue_at_every_prompt(self):
        for prompt in AT_PROMPT:
            with self.subTest(prompt=prompt):
                seen = {}

                def stop_and_continue(session):
                    before = seen["before"] = session.settings()
                    session.type(b"\x1a")  # Ctrl-Z
                    session.wait_state(stopped=True)
                    seen["stopped"] = session.settings()
                    # The shell has the terminal meanwhile, in its own (start-up) mode.
                    termios.tcsetattr(session.slave, termios.TCSANOW, before)
                    os.kill(session.pid, signal.SIGCONT)
                    session.wait_state(stopped=False)
                    seen["continued"] = session.wait_settings(
                        lambda s: mode_of(s) == MODE[prompt], timeout=5)
                    seen["mark"] = len(session.output)

                typed = {"text": b"typed\r", "password": b"himitsu\r", "choice": b"xf"}[prompt]
                after_keys = {"text": b"Pass\r\n" + PROMPT, "password": CHOICE,
                              "choice": WRAPPED}[prompt]
                r, before, after = run_job(self.box, ["page.htm"], self.reach(prompt) + [
                    (None, stop_and_continue), (None, typed), (after_keys, b"\x03")], timeout=20)
                self.assertEqual(r.returncode, -signal.SIGINT, r)
                # Stopped: the terminal as it was before the program ran.
                self.assertEqual(seen["stopped"], before)
                self.assertEqual(mode_of(seen["continued"]), MODE[prompt])
                shown = r.stdout[seen["mark"]:]
                if prompt == "text":
                    self.assertIn(b"typed", shown)  # echoed, as a line
                if prompt == "password":
                    self.assertNotIn(b"himitsu", r.stdout)
                if prompt == "choice":
                    # 'f' went to the next form without Enter; the ignored 'x' was not echoed.
                    self.assertNotIn(b"x", shown.split(WRAPPED)[0])
                self.assertEqual(before, after)


EUC_PAGE = "<meta charset=euc-jp><form action=q>Name <input name=n></form>"


class SignalsDuringAConversion(SandboxTest):
    """nkf sends the signal to vorna while the typed answer sits in __TMP___ and its
    conversion in __TMP2__."""

    def nkf(self, sig):
        self.box.fake("nkf", "if args[1] == '--guess':\n    pass\n"
                      "elif args[1] == '-sO':\n    " + FAKE_COPY + "\nelse:\n    " +
                      FAKE_COPY + "\n    os.kill(os.getppid(), %d)" % sig)
        self.box.fake("httpget", FAKE_OK)
        self.box.write("page.htm", EUC_PAGE)

    def test_the_ending_signals_remove_the_temporary_files(self):
        for sig, _ in ENDING:
            with self.subTest(signal=sig.name):
                self.nkf(sig)
                r = self.box.run(["page.htm"], stdin="secret\n0\n")
                self.assertEqual(r.returncode, -sig, r)
                for name in ("__TMP___", "__TMP2__", "__ORDER_"):
                    self.assertFalse(self.box.exists(name), name)
                self.assertEqual(self.box.calls("httpget"), [])

    def test_on_a_terminal_too(self):
        self.nkf(signal.SIGTERM)
        r, before, after = run_job(self.box, ["page.htm"], [(PROMPT, b"secret\r")], timeout=20)
        self.assertEqual(r.returncode, -signal.SIGTERM, r)
        for name in ("__TMP___", "__TMP2__"):
            self.assertFalse(self.box.exists(name), name)
        self.assertEqual(before, after)

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As under nohup: the conversion goes on, and the program ends at the menu, whose
        # input has ended.
        self.nkf(signal.SIGINT)
        r = self.box.run(["page.htm"], stdin="secret\n",
                         preexec=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
        self.assertEqual((r.returncode, r.stderr),
                         (255, bracketed("入力が終わりました。何も送信していません。")), r)
        self.assertFalse(self.box.exists("__TMP___"))


if __name__ == "__main__":
    unittest.main()
