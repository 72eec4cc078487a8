"""No secret left behind: httpget's failure lines show a URL without its query and its userinfo;
the request files of a send (which hold the typed answers) are gone before the viewer starts;
and once a password has been typed, vorna makes no core dump and belongs, in /proc, to the
superuser alone (no process of the same user may attach to it or read its memory)."""

import os
import pty
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import unittest

from harness import (BUILD_DIR, FAKE_COPY, VORNA, SandboxTest, end_process, end_pty_run,
                     order_bytes)
from http_server import TestServer, closed_port

HTTPGET = os.path.join(BUILD_DIR, "httpget")
MENU = "選択>".encode("cp932")
PASTE_ON = b"\x1b[?2004h"  # the line editor reads
PASSWORD_PAGE = ("<meta charset=shift_jis><form action=http://127.0.0.1/cgi method=post>"
                 "User <input name=u> Pass <input type=password name=pw></form>")


class FailureLines(SandboxTest):
    def test_httpget_shows_no_query_and_no_userinfo(self):
        server = TestServer().start()
        self.addCleanup(server.stop)
        with closed_port() as port:
            refused = "http://alice:hunter2@127.0.0.1:%d/cgi?pw=hunter2#top" % port
            missing = server.url("/missing?pw=hunter2").replace("//", "//alice:hunter2@", 1)
            self.box.write("refused.order", order_bytes(b"GET", refused.encode()))
            cases = [
                # (arguments, what the line shows of the URL)
                (["@refused.order"], "http://127.0.0.1:%d/cgi: " % port),
                ([missing, "out"], server.url("/missing") + ": the server answered with status"),
            ]
            for args, shown in cases:
                with self.subTest(args=args):
                    r = self.box.run(args, program=HTTPGET)
                    self.assertEqual(r.returncode, 1, r)
                    self.assertIn(shown.encode(), r.stderr)
                    self.assertNotIn(b"hunter2", r.stderr)
                    self.assertNotIn(b"alice", r.stderr)
                    self.assertNotIn(b"#top", r.stderr)


# The viewer notes which request files it finds when it starts.
VIEWER = ("open('.seen', 'w').write(' '.join(sorted(n for n in os.listdir('.') "
          "if n.startswith('__ORDER_'))))")


class RequestFilesOfASend(SandboxTest):
    def test_they_are_gone_when_the_viewer_starts(self):
        server = TestServer().start()
        self.addCleanup(server.stop)
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", VIEWER)
        for method in ("get", "post"):
            with self.subTest(method=method):
                server.clear()
                self.box.write("page.htm", PASSWORD_PAGE.replace(
                    "http://127.0.0.1/cgi", server.url("/echo")).replace("post", method))
                r = self.box.run(["page.htm"], stdin="alice\nhunter2\n0\n")
                self.assertEqual(r.returncode, 0, r)
                [sent] = server.requests
                self.assertIn(b"pw=hunter2", sent.target + sent.body)
                self.assertEqual(self.box.read(".seen"), b"")
                # The answer is kept for the viewer, owner-only.
                self.assertIn(b"hunter2", self.box.read("__BODY__"))


class AfterAPassword(SandboxTest):
    """vorna runs as an ordinary user: the superuser could attach to anything, and the owner of
    a process's /proc entries shows whether it may be dumped."""

    def setUp(self):
        super().setUp()
        if os.geteuid() == 0:
            self.uid = 65534
            # A place every user can reach, for the program and its working directory.
            place = tempfile.mkdtemp(prefix="vorna-bin-", dir="/tmp")
            self.addCleanup(shutil.rmtree, place, True)
            os.chmod(place, 0o755)
            self.vorna = os.path.join(place, "vorna")
            shutil.copy(VORNA, self.vorna)
            os.chmod(self.vorna, 0o755)
            os.chmod(self.box.dir, 0o777)
            os.chmod(self.box.bin, 0o755)
        else:
            self.uid = os.geteuid()
            self.vorna = VORNA
        self.box.program("nkf", 'if [ "$1" = --guess ]; then exit 0; fi\nexec /bin/cp "$2" "$3"')
        self.box.write("page.htm", PASSWORD_PAGE)

    def start(self):
        uid = self.uid

        def as_user_with_cores():
            resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY,
                                                      resource.RLIM_INFINITY))
            if os.geteuid() != uid:
                os.setgid(uid)
                os.setuid(uid)
        env = self.box.environment()
        env["PATH"] = self.box.bin
        return subprocess.Popen([self.vorna, "page.htm"], cwd=self.box.dir, env=env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=as_user_with_cores)

    def wait_for_menu(self, proc):
        out = b""
        while MENU not in out:
            ready, _, _ = select.select([proc.stdout], [], [], 30)
            self.assertTrue(ready, out)
            chunk = os.read(proc.stdout.fileno(), 4096)
            self.assertTrue(chunk, out)
            out += chunk

    def test_no_core_and_no_way_in(self):
        for sig in (signal.SIGQUIT, signal.SIGABRT):
            with self.subTest(signal=sig.name):
                proc = self.start()
                try:
                    proc.stdin.write(b"alice\nhunter2\n")
                    proc.stdin.flush()
                    self.wait_for_menu(proc)
                    status = os.stat("/proc/%d/status" % proc.pid)
                    proc.send_signal(sig)
                    proc.wait(timeout=30)
                finally:
                    end_process(proc)
                    for stream in (proc.stdin, proc.stdout, proc.stderr):
                        stream.close()
                self.assertEqual(proc.returncode, -sig)
                # Not dumpable: /proc gives the process to the superuser, not to its user.
                self.assertEqual((status.st_uid, self.uid != 0), (0, True))
                cores = [n for n in os.listdir(self.box.dir) if n.startswith("core")]
                self.assertEqual(cores, [])

    def test_a_password_typed_at_the_line_editor_too(self):
        # On a terminal with TERM the password prompt is the line editor: once it has read
        # the password, the process is as private.
        master, slave = pty.openpty()
        uid = self.uid

        def as_user_with_cores():
            os.setsid()
            resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY,
                                                      resource.RLIM_INFINITY))
            if os.geteuid() != uid:
                os.setgid(uid)
                os.setuid(uid)
        env = self.box.environment({"TERM": "xterm"})
        env["PATH"] = self.box.bin
        proc = subprocess.Popen([self.vorna, "page.htm"], cwd=self.box.dir, env=env, stdin=slave,
                                stdout=slave, stderr=slave, preexec_fn=as_user_with_cores)
        output = b""

        def read_until(done):
            nonlocal output
            while not done(output):
                ready, _, _ = select.select([master], [], [], 30)
                self.assertTrue(ready, output)
                output += os.read(master, 4096)
        try:
            read_until(lambda out: out.count(PASTE_ON) >= 1)
            os.write(master, b"alice\r")
            read_until(lambda out: out.count(PASTE_ON) >= 2)
            os.write(master, b"hunter2\r")
            read_until(lambda out: MENU in out and out.count(PASTE_ON) >= 3)
            status = os.stat("/proc/%d/status" % proc.pid)
            proc.send_signal(signal.SIGQUIT)
            proc.wait(timeout=30)
        finally:
            end_pty_run(proc, master, slave)
        self.assertEqual(proc.returncode, -signal.SIGQUIT)
        self.assertNotIn(b"hunter2", output)
        self.assertEqual((status.st_uid, self.uid != 0), (0, True))
        self.assertEqual([n for n in os.listdir(self.box.dir) if n.startswith("core")], [])


if __name__ == "__main__":
    unittest.main()
