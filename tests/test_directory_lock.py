"""One run a directory: while vorna waits at a prompt on a terminal, a second vorna in the same
directory ends at once with its message and touches nothing, and an httpget that a stranger
starts there sends nothing, even when it is handed a descriptor of the directory and the
variable that names vorna's. vorna's own httpget sends, and the viewer that replaces vorna
still holds the lock."""

import fcntl
import os
import subprocess
import unittest

from harness import (BUILD_DIR, FAKE_COPY, SandboxTest, bracketed, order_bytes)
from http_server import TestServer

HTTPGET = os.path.join(BUILD_DIR, "httpget")
IN_USE = bracketed("このディレクトリでは別の vorna か httpget が動いています。"
                   "終わってからもう一度どうぞ。")
PROMPT = "入力をどうぞ>".encode("cp932")
MENU = "選択>".encode("cp932")

# The viewer notes whether the directory is still locked when it starts (a descriptor of its
# own cannot take the lock), and whether the lock's descriptor is still named to it.
VIEWER = ("import fcntl\n"
          "fd = os.open('.', os.O_RDONLY)\n"
          "try:\n"
          "    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB); state = 'free'\n"
          "except BlockingIOError:\n"
          "    state = 'locked'\n"
          "open('.viewer', 'w').write(state + ' ' + os.environ.get('VORNA_LOCK_FD', '-'))")


def snapshot(directory):
    """Every entry of `directory` with its size and modification time."""
    entries = {}
    for name in os.listdir(directory):
        st = os.lstat(os.path.join(directory, name))
        entries[name] = (st.st_size, st.st_mtime_ns)
    return entries


class DirectoryLock(SandboxTest):
    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", VIEWER)
        # A field after the form that names it: the run keeps a pair of foreign controls too.
        page = ("<meta charset=shift_jis><form id=f action=%s>Name <input name=n></form>"
                "<input type=hidden name=o value=1 form=f>" % self.server.url("/echo"))
        self.box.write("page.htm", page)
        self.box.write("other.htm", "<form action=/elsewhere><input name=x></form>")

    def stranger(self, args, **kwargs):
        """httpget run in the directory by someone else, not started by vorna."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
        env.update(kwargs.pop("env", {}))
        return subprocess.run([HTTPGET] + args, cwd=self.box.dir, env=env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60, **kwargs)

    def test_a_second_run_and_a_strangers_httpget_touch_nothing(self):
        seen = {}
        order = order_bytes(b"GET", self.server.url("/echo?from=stranger").encode())

        def while_the_first_waits(session):
            self.box.write("stranger.order", order)
            before = snapshot(self.box.dir)
            seen["second"] = self.box.run(["other.htm"], stdin="typed\n1\nsaved\n")
            seen["fetch"] = self.stranger([self.server.url("/echo"), "out"])
            seen["order"] = self.stranger(["@stranger.order"])
            # The variable alone proves nothing: a descriptor of the directory that the
            # stranger opened itself holds no lock.
            fd = os.open(self.box.dir, os.O_RDONLY)
            try:
                seen["faked"] = self.stranger(["@stranger.order"], pass_fds=(fd,),
                                              env={"VORNA_LOCK_FD": str(fd)})
            finally:
                os.close(fd)
            seen["after"] = snapshot(self.box.dir)
            seen["before"] = before
            seen["requests"] = list(self.server.requests)

        r, before, after = self.box.run_pty(["page.htm"], [
            (PROMPT, while_the_first_waits), (None, b"mine\r"), (MENU, b"0\r")])
        second = seen["second"]
        self.assertEqual((second.returncode, second.stdout, second.stderr), (255, b"", IN_USE))
        for name in ("fetch", "order", "faked"):
            result = seen[name]
            self.assertEqual(result.returncode, 1, (name, result))
            self.assertIn(b"httpget: another run of vorna or httpget is at work in this directory",
                          result.stderr, name)
        self.assertEqual(seen["after"], seen["before"])
        self.assertEqual(seen["requests"], [])
        # Only the first run converted a page (which names its code: nothing is guessed).
        self.assertEqual(self.box.calls("nkf"),
                         [("nkf", ["nkf.exe", "-sO", "page.htm", "tmp_txt.$$$"])])
        # vorna's own httpget sent the request, and the viewer started with the lock held by
        # the descriptor it inherited, no longer named to the programs it may start.
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual([req.target for req in self.server.requests], [b"/echo?n=mine&o=1"])
        self.assertEqual(self.box.read(".viewer"), b"locked -")
        self.assertEqual(before, after)

    def test_once_the_run_has_ended_the_directory_is_free(self):
        r = self.box.run(["page.htm"], stdin="x\n3\n")
        self.assertEqual(r.returncode, 255, r)
        self.assertEqual(r.stderr, b"")
        self.box.write("stranger.order",
                       order_bytes(b"GET", self.server.url("/echo?later=1").encode()))
        result = self.stranger(["@stranger.order"])
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual([req.target for req in self.server.requests], [b"/echo?later=1"])


if __name__ == "__main__":
    unittest.main()
