"""The demo that `make demo` runs: the bundled page from its local server, its first form
filled in by scripted answers, sent, and the server's echo shown in the viewer. However it
ends, it leaves neither its working directory nor its server behind."""

import os
import re
import signal
import socket
import termios
import unittest

from harness import BUILD_DIR, SOURCE_DIR, Sandbox, run_job

DEMO = os.path.join(SOURCE_DIR, "scripts", "demo")
# The name's default, a password, the default drink, no extras, the default seat, no
# comment, then send and view.
ANSWERS = b"\nsecret\n\n\n\n\n0\n"
TEXT_PROMPT = "入力をどうぞ>".encode("cp932")
PASSWORD_PROMPT = "合言葉".encode("cp932")


def hidden(settings):
    return not settings[3] & termios.ECHO


class Demo(unittest.TestCase):
    def setUp(self):
        self.box = Sandbox()
        self.addCleanup(self.box.close)
        # The demo's own temporary directory, empty before every run.
        self.tmp = self.box.file("tmp")
        os.mkdir(self.tmp)
        self.env = {"PATH": "/usr/bin:/bin", "TMPDIR": self.tmp}

    def assert_left_nothing(self, output):
        """The run worked in a directory under $TMPDIR, and neither it nor the server
        outlived the script."""
        work = re.search(rb"vorna runs in (\S+)", output)
        self.assertIsNotNone(work, output[-500:])
        self.assertEqual(os.path.dirname(work.group(1).decode()), self.tmp)
        self.assertRegex(os.path.basename(work.group(1).decode()), r"^vorna-demo\.")
        self.assertEqual(os.listdir(self.tmp), [])
        port = int(re.search(rb"http://127\.0\.0\.1:(\d+)/", output).group(1))
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=5).close()

    def test_the_whole_loop_on_the_bundled_page(self):
        r = self.box.run([BUILD_DIR], stdin=ANSWERS, env=self.env, timeout=120, program=DEMO)
        self.assertEqual(r.returncode, 0, r)
        self.assertIn(b"vorna ended with exit code 0; its working directory ", r.stdout)
        self.assert_left_nothing(r.stdout)
        out = r.stdout.decode("cp932", errors="replace")
        self.assertIn("[FORM TYPE:POST URL:http://127.0.0.1:", out)
        # The viewer's dump of the echo page: every pair the form sent, in the page's code.
        self.assertIn("POST /echo", out)
        for name, value in (("survey", "喫茶アンケート"), ("name", "山田太郎"),
                            ("word", "secret"), ("drink", "coffee"), ("seat", "counter"),
                            ("send", "送信")):
            self.assertRegex(out, re.escape(name) + r"\W+" + re.escape(value), name)

    def test_vorna_failing_leaves_nothing(self):
        # Standard input ends at the first prompt: vorna ends with 255, the demo goes on to
        # its end.
        r = self.box.run([BUILD_DIR], stdin=b"", env=self.env, timeout=120, program=DEMO)
        self.assertEqual(r.returncode, 0, r)
        self.assertIn(b"vorna ended with exit code 255", r.stdout)
        self.assert_left_nothing(r.stdout)

    def test_a_signal_at_a_prompt_leaves_nothing(self):
        # On a terminal, at the password prompt (echo off). Ctrl-C and a hangup reach the
        # whole job; SIGTERM here is sent to the script alone, which passes it on to vorna.
        for name, send, sig in (
                ("Ctrl-C", lambda s: s.type(b"\x03"), signal.SIGINT),
                ("hangup", lambda s: s.signal(signal.SIGHUP), signal.SIGHUP),
                ("SIGTERM to the script", lambda s: os.kill(s.pid, signal.SIGTERM),
                 signal.SIGTERM)):
            with self.subTest(name):
                def at_the_prompt(session):
                    session.wait_settings(hidden)
                    self.assertEqual(len(os.listdir(self.tmp)), 1)
                    send(session)
                r, before, after = run_job(self.box, [BUILD_DIR], [
                    (TEXT_PROMPT, b"\n"),
                    (PASSWORD_PROMPT, at_the_prompt)], env=self.env, timeout=60, program=DEMO)
                self.assertEqual(r.returncode, -sig, r)
                self.assertEqual(after, before, "the terminal is put back")
                self.assertNotIn(b"vorna ended", r.stdout)
                self.assert_left_nothing(r.stdout)


if __name__ == "__main__":
    unittest.main()
