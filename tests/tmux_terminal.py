"""vorna on a terminal emulator, for the tests of what the screen shows: tmux, which shows what
it is sent as a terminal does and reports its cursor, and (for a terminal in the C locale,
which gets Shift-JIS) GNU screen inside it with its window's encoding set to Shift-JIS.  Keys
are typed with tmux send-keys, pastes come as a terminal's bracketed paste."""

import os
import select
import shutil
import subprocess

from harness import VORNA

TMUX = shutil.which("tmux")
SCREEN = shutil.which("screen")
ENV = shutil.which("env")  # by its path: the sandbox's PATH holds only its own programs
NO_TMUX = "tmux is not installed"
NO_SCREEN = "GNU screen is not installed"

# GNU screen: no greeting, Shift-JIS in its windows, Ctrl-^ as its command key (so that Ctrl-A
# reaches the program), and no session left behind when tmux ends it.
SCREENRC = "startup_message off\ndefencoding SJIS\nescape ^^^^\nautodetach off\n"


class Terminal:
    """One program on a terminal of `columns` by `rows`: `shift_jis` runs it in the C locale
    behind GNU screen, otherwise in a UTF-8 locale in tmux itself.  Each terminal has a tmux
    server of its own."""

    started = 0  # terminals started so far, for their servers' names

    def __init__(self, box, args, columns=80, rows=24, shift_jis=False, env=None):
        self.box = box
        Terminal.started += 1
        self.socket = box.file(".tmux.%d" % Terminal.started)
        base = box.environment({"LC_ALL": "C.UTF-8"})
        if env:
            base.update(env)
        self.env = base
        command = [ENV] + ["%s=%s" % kv for kv in (env or {}).items()]
        if shift_jis:
            rc = box.write(".screenrc", SCREENRC)
            screens = box.file(".screens")
            command = [ENV, "SCREENDIR=" + screens, SCREEN, "-U", "-c", rc] + command + ["LC_ALL=C"]
        command += [VORNA] + list(args)
        r = self.tmux("new-session", "-d", "-x", str(columns), "-y", str(rows), *command,
                      ";", "set-option", "-g", "remain-on-exit", "on")
        if r.returncode != 0:
            raise AssertionError("tmux: %r" % (r,))

    def tmux(self, *args):
        return subprocess.run([TMUX, "-S", self.socket, "-u", "-f", "/dev/null"] + list(args),
                              cwd=self.box.dir, env=self.env, capture_output=True, timeout=30)

    def close(self):
        self.tmux("kill-server")

    def keys(self, *names):
        """Types keys by their tmux names (Left, BSpace, C-u, M-Enter, ...)."""
        self.tmux("send-keys", *names)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def paste(self, text):
        """Pastes `text` as a terminal does: bracketed when the program asked for it."""
        self.tmux("set-buffer", "--", text)
        self.tmux("paste-buffer", "-p", "-d")

    def resize(self, columns, rows):
        self.tmux("resize-window", "-x", str(columns), "-y", str(rows))

    def screen(self):
        """(the rows tmux shows, cursor x, cursor y, whether the program has ended)."""
        rows = self.tmux("capture-pane", "-p").stdout.decode("utf-8").split("\n")
        state = self.tmux("display", "-p", "#{cursor_x} #{cursor_y} #{pane_dead}").stdout.split()
        return rows, int(state[0]), int(state[1]), state[2] == b"1"

    def wait_for_row(self, row, x=None, timeout=30):
        """Waits until the cursor's row reads `row` (the blanks at its end aside) and, when `x`
        is given, the cursor stands at column x; fails with what was shown last."""
        for _ in range(int(timeout * 10)):
            rows, cx, cy, ended = self.screen()
            if cy < len(rows) and rows[cy].rstrip() == row and (x is None or cx == x):
                return rows, cy
            if ended:
                break
            wait(0.1)
        raise AssertionError("no row %r (x %r) in %r, cursor %r" % (row, x, rows, (cx, cy)))

    def wait_for_text(self, text, timeout=30):
        """Waits until some row holds `text`; returns the rows."""
        for _ in range(int(timeout * 10)):
            rows, _, _, ended = self.screen()
            if any(text in r for r in rows):
                return rows
            if ended:
                break
            wait(0.1)
        raise AssertionError("no %r in %r" % (text, rows))

    def wait_until_ended(self, timeout=30):
        for _ in range(int(timeout * 10)):
            rows, _, _, ended = self.screen()
            if ended:
                return rows
            wait(0.1)
        raise AssertionError("still running: %r" % (rows,))


def wait(seconds):
    """Lets `seconds` pass without busy waiting."""
    select.select([], [], [], seconds)
