"""Where a form's request goes, against a real local server with the real nkf and the
project's httpget: the page is fetched at exactly the URL typed, and each action is resolved
against the page's URL as a browser resolves it, so the server sees the path a browser would
send to."""

import os
import unittest

from harness import BUILD_DIR, FAKE_REAL_NKF, SandboxTest, order_bytes
from http_server import TestServer

PAGE = ('<meta charset="Shift_JIS"><form action="{action}" method={method}>'
        '<input name=t></form>\n')
PAGE_PATH = "/contact/form.html"  # no trailing '/': served at exactly this path
OK = b"<html><body>ok</body></html>\n"


class Actions(SandboxTest):
    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", "sys.exit(0)")  # the request is what counts, not its viewing
        self.env = {"PATH": os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])}

    def submit(self, action, method, answers="a\n0\n"):
        self.server.clear()
        self.server.add_route(PAGE_PATH, PAGE.format(action=action, method=method).encode())
        r = self.box.run([self.server.url(PAGE_PATH)], stdin=answers, env=self.env)
        return r

    def test_each_action_reaches_the_path_a_browser_would_use(self):
        cases = [
            # (action, method, what the server receives)
            ("send.cgi", "post", b"/contact/send.cgi"),
            ("../cgi-bin/x.cgi", "post", b"/cgi-bin/x.cgi"),
            ("/root-path", "post", b"/root-path"),
            ("?mode=confirm", "post", b"/contact/form.html?mode=confirm"),
            ("", "post", b"/contact/form.html"),
            ("./sub/../send.cgi#top", "post", b"/contact/send.cgi"),
            # GET: the form's query takes the place of the action's, and no fragment goes.
            ("send.cgi?lang=ja#top", "get", b"/contact/send.cgi?t=a"),
            ("?mode=confirm", "get", b"/contact/form.html?t=a"),
            ("", "get", b"/contact/form.html?t=a"),
        ]
        for action, method, target in cases:
            with self.subTest(action=action, method=method):
                self.server.add_route(target.partition(b"?")[0].decode(), OK)
                r = self.submit(action, method)
                self.assertEqual(r.returncode, 0, r)
                fetch, sent = self.server.requests
                self.assertEqual((fetch.method, fetch.target), ("GET", PAGE_PATH.encode()))
                self.assertEqual((sent.method, sent.target), (method.upper(), target))
                if method == "post":
                    self.assertEqual(sent.body, b"t=a")
                shown = self.server.url(target.decode()).encode()
                if method == "get":
                    shown = shown.partition(b"?")[0]
                word = b"GET " if method == "get" else b"POST"
                self.assertIn(b"[FORM TYPE:" + word + b" URL:" + shown + b"]\n", r.stdout)

    def test_an_action_on_another_host_stands_as_it_is(self):
        # Saved rather than sent: no request may leave for another host.
        for action, method, uri in (
                ("https://other.host/cgi-bin/x.cgi", "post", b"https://other.host/cgi-bin/x.cgi"),
                ("//other.host/x.cgi?a=1#f", "get", b"http://other.host/x.cgi?t=a"),
                ("HTTPS://OTHER.HOST/A/../B", "post", b"HTTPS://OTHER.HOST/B")):
            with self.subTest(action=action):
                r = self.submit(action, method, answers="a\n1\norder\ny\n")
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual(len(self.server.requests), 1)  # the page's fetch only
                self.assertEqual(self.box.read("order"),
                                 order_bytes(method.upper().encode(), uri, name=b"order",
                                             jar=True,
                                             referer=self.server.url(PAGE_PATH).encode()))


if __name__ == "__main__":
    unittest.main()
