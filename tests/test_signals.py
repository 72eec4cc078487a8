"""Signals at every kind of prompt on a pseudo-terminal where vorna runs as a shell's
foreground job: every way out puts the terminal's settings back, a stop (Ctrl-Z) hands the
terminal back as it was and a continue sets the prompt's mode again. Every signal that ends a
program is caught, SIGPIPE and SIGXFSZ are ignored: standard output that goes away ends the
program with its message. And the signals that end the program while an answer is being
converted take the answer's temporary files with them."""

import os
import pty
import signal
import subprocess
import termios
import time
import unittest

from harness import (FAKE_COPY, FAKE_OK, VORNA, SandboxTest, bracketed, end_pty_run, run_job,
                     sanitized_build)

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
# Every other signal whose default action ends a program (with a core or without) and that a
# program can catch.
MORE_ENDING = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU,
               signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSYS,
               signal.SIGTRAP, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
               signal.SIGSEGV, signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMAX]
# A sanitizer's runtime keeps its own handlers for these faults and reports them itself.
if sanitized_build():
    MORE_ENDING = [sig for sig in MORE_ENDING
                   if sig not in (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE)]
# Ignored instead, so that a write fails with its message.
IGNORED = [signal.SIGPIPE, signal.SIGXFSZ]


def signal_masks(pid):
    """The caught and the ignored signals of process `pid`, from /proc, as sets."""
    masks = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("SigCgt", "SigIgn"):
                bits = int(value, 16)
                masks[key] = {n for n in range(1, 65) if bits & (1 << (n - 1))}
    return masks["SigCgt"], masks["SigIgn"]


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

    def test_every_other_ending_signal_restores_the_terminal(self):
        for prompt in ("password", "choice"):
            for sig in MORE_ENDING:
                with self.subTest(prompt=prompt, signal=sig.name):
                    r, before, after = run_job(self.box, ["page.htm"], self.reach(prompt) + [
                        (None, lambda s, sig=sig: s.signal(sig))], timeout=20)
                    self.assertEqual(r.returncode, -sig, r)
                    self.assertEqual(before, after)

    def test_the_ending_signals_are_caught_and_the_write_signals_ignored(self):
        seen = {}

        def masks(session):
            seen["caught"], seen["ignored"] = signal_masks(session.pid)
            session.type(b"\x03")

        run_job(self.box, ["page.htm"], self.reach("text") + [(None, masks)], timeout=20)
        ending = {int(sig) for sig, _ in ENDING} | {int(sig) for sig in MORE_ENDING}
        ending |= set(range(signal.SIGRTMIN, signal.SIGRTMAX + 1))
        self.assertEqual(ending - seen["caught"], set())
        self.assertEqual({int(sig) for sig in IGNORED} - seen["ignored"], set())

    def test_standard_output_that_goes_away_ends_the_program_with_its_message(self):
        # As `vorna page.htm | head -c 30`, at a choice prompt: the reader has gone when the
        # key typed there is answered. The terminal, in key mode at that prompt, gets its
        # settings back, and the message goes to standard error.
        self.box.write("page.htm", "<meta charset=shift_jis><form action=q>"
                       "<input type=radio name=c value=1>A <input type=radio name=c value=2>B"
                       "</form>")
        master, slave = pty.openpty()
        before = termios.tcgetattr(slave)
        proc = subprocess.Popen([VORNA, "-e", "page.htm"], stdin=slave, stdout=subprocess.PIPE,
                                stderr=slave, cwd=self.box.dir, env=self.box.environment(),
                                start_new_session=True)
        try:
            proc.stdout.read(30)
            proc.stdout.close()
            os.write(master, b"1")
            proc.wait(timeout=30)
            after = termios.tcgetattr(slave)
            os.set_blocking(master, False)
            try:
                shown = os.read(master, 4096)
            except BlockingIOError:
                shown = b""
        finally:
            end_pty_run(proc, master, slave)
        self.assertEqual(proc.returncode, 255)
        self.assertEqual(shown, bracketed("標準出力に書き込めなくなりました。").replace(b"\n", b"\r\n"))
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


PASTE_ON, PASTE_OFF = b"\x1b[?2004h", b"\x1b[?2004l"


def editing(number):
    """A step: waits until the line editor of the `number`th prompt reads (its terminal's
    bracketed paste on)."""
    def wait(session):
        deadline = time.time() + 20
        while session.output.count(PASTE_ON) < number:
            if time.time() > deadline or (not session._read(0.1) and session.proc.poll() is not None):
                raise AssertionError("no prompt %d: %r" % (number, bytes(session.output[-300:])))
    return wait


class LineEditorPrompts(SandboxTest):
    """The same ways out at the line editor's prompts (a terminal with TERM), whose terminal is
    in a mode of its own with bracketed paste on: each puts both back."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.write("page.htm", PAGE)

    def assert_left_as_found(self, r, before, after):
        self.assertEqual(before, after)
        self.assertIn(PASTE_ON, r.stdout)
        self.assertGreater(r.stdout.rfind(PASTE_OFF), r.stdout.rfind(PASTE_ON), r.stdout[-200:])

    def test_every_ending_signal_at_a_text_and_a_password_prompt(self):
        for number, keys in ((1, b""), (2, b"abc\r")):
            for sig in [sig for sig, _ in ENDING] + MORE_ENDING:
                with self.subTest(prompt=number, signal=sig.name):
                    steps = [(None, editing(1))]
                    if keys:
                        steps += [(None, keys), (None, editing(number))]
                    r, before, after = run_job(self.box, ["page.htm"], steps + [
                        (None, lambda s, sig=sig: s.signal(sig))], env={"TERM": "xterm"},
                                               timeout=20)
                    self.assertEqual(r.returncode, -sig, r)
                    self.assert_left_as_found(r, before, after)

    def test_the_end_of_the_input_at_a_prompt(self):
        # Ctrl-D on an empty line ends the input there: the program ends with its message.
        r, before, after = run_job(self.box, ["page.htm"], [(None, editing(1)), (None, b"\x04")],
                                   env={"TERM": "xterm"}, timeout=20)
        self.assertEqual(r.returncode, 255, r)
        self.assertIn("入力が終わりました".encode("cp932"), r.stdout)
        self.assert_left_as_found(r, before, after)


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
        for sig in [sig for sig, _ in ENDING] + MORE_ENDING:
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
