"""Pages on https and behind redirects, against real local servers (http and https, with a
test CA made by openssl at test time), the real nkf and the project's httpget: the server's
certificate is checked, and a page reached through redirects has its actions resolved
against the URL it came from."""

import os
import unittest

from harness import bracketed
from http_server import ServerPair, TestServer, test_ca
from served_forms import FakedViewerTest

PAGE = ('<meta charset="Shift_JIS"><form action="{action}" method=post>'
        '<input name=t></form>\n').encode("cp932")
OK = b"<html><body>ok</body></html>\n"
FETCH_FAILED = bracketed("httpget が正常に終了しませんでした。")
URL_TOO_LONG = bracketed("URL が長すぎます。(8192 バイトまで)")
MAX_URL = 8192


class HttpsPages(FakedViewerTest):
    @classmethod
    def setUpClass(cls):
        cls.pair = ServerPair().start()
        cls.stranger = TestServer(tls=test_ca("another CA")).start()

    @classmethod
    def tearDownClass(cls):
        cls.stranger.stop()
        cls.pair.stop()

    def setUp(self):
        super().setUp()
        self.pair.clear()

    def run_vorna(self, url, stdin="a\n0\n"):
        return self.box.run([url], stdin=stdin, env=self.env(self.pair.env()))

    def url_line(self, target):
        return b"[FORM TYPE:POST URL:" + target.encode() + b"]\n"

    def test_a_page_on_https_is_fetched_and_its_form_sent_there(self):
        https = self.pair.https
        https.add_route("/secure/form.html", PAGE.replace(b"{action}", b"send.cgi"))
        https.add_route("/secure/send.cgi", OK)
        r = self.run_vorna(https.url("/secure/form.html"))
        self.assertEqual(r.returncode, 0, r)
        fetch, sent = https.requests
        self.assertEqual((fetch.method, fetch.target), ("GET", b"/secure/form.html"))
        self.assertEqual((sent.method, sent.target, sent.body),
                         ("POST", b"/secure/send.cgi", b"t=a"))
        self.assertIn(self.url_line(https.url("/secure/send.cgi")), r.stdout)

    def test_a_certificate_from_another_ca_is_refused(self):
        self.stranger.add_route("/form.html", PAGE.replace(b"{action}", b"send.cgi"))
        r = self.run_vorna(self.stranger.url("/form.html"))
        self.assertEqual(r.returncode, 255, r)
        reason, _, message = r.stderr.partition(b"\n")
        self.assertTrue(reason.startswith(b"httpget: "), r.stderr)  # one line: why
        self.assertEqual(message, FETCH_FAILED)
        self.assertNotIn(b"Character Set", r.stdout)
        self.assertEqual(self.box.calls("nkf"), [])
        for left in ("tmp_url.$$$", "tmp_loc.$$$"):
            self.assertFalse(self.box.exists(left), left)
        self.assertEqual([req.method for req in self.stranger.requests], [])  # never asked

    def test_an_http_page_that_moved_to_https_resolves_its_actions_there(self):
        # The page moved to https and to a directory of its own: its relative action must
        # reach the https directory, never the http server or the URL typed.
        http, https = self.pair.http, self.pair.https
        http.add_redirect("/contact", https.url("/contact/"))
        https.add_route("/contact/", PAGE.replace(b"{action}", b"send.cgi"))
        https.add_route("/contact/send.cgi", OK)
        r = self.run_vorna(http.url("/contact"))
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual([(q.method, q.target) for q in http.requests], [("GET", b"/contact")])
        self.assertEqual([(q.method, q.target) for q in https.requests],
                         [("GET", b"/contact/"), ("POST", b"/contact/send.cgi")])
        self.assertIn(self.url_line(https.url("/contact/send.cgi")), r.stdout)
        self.assertEqual(self.box.read("tmp_loc.$$$").rstrip(b"\r\n"),
                         https.url("/contact/").encode())

    def test_https_is_never_left_for_http(self):
        # A page on https that redirects to http is not fetched, and its form not offered.
        http, https = self.pair.http, self.pair.https
        https.add_redirect("/moved.html", http.url("/form.html"))
        http.add_route("/form.html", PAGE.replace(b"{action}", b"send.cgi"))
        r = self.run_vorna(https.url("/moved.html"))
        self.assertEqual(r.returncode, 255, r)
        reason, _, message = r.stderr.partition(b"\n")
        self.assertIn(b"redirected from https to http", reason)
        self.assertEqual(message, FETCH_FAILED)
        self.assertNotIn(b"Character Set", r.stdout)
        self.assertEqual(http.requests, [])
        # A form on https whose answer is a 307 to http: the body, password and all, stays.
        self.pair.clear()
        https.add_route("/login.html", PAGE.replace(b"{action}", b"login.cgi"))
        https.add_redirect("/login.cgi", http.url("/echo"), status=307)
        r = self.run_vorna(https.url("/login.html"), stdin="secret\n0\n")
        self.assertEqual(r.returncode, 255, r)
        reason, _, message = r.stderr.partition(b"\n")
        self.assertIn(b"redirected from https to http", reason)
        self.assertEqual(message, bracketed("HTTPGET が正常に終了しませんでした。"))
        self.assertEqual([(q.method, q.path, q.body) for q in https.requests],
                         [("GET", b"/login.html", b""), ("POST", b"/login.cgi", b"t=secret")])
        self.assertEqual(http.requests, [])

    def test_the_pages_cookies_go_only_where_they_may(self):
        # Set by the https page: the Secure one never to the http action, neither goes to
        # another host.
        http, https = self.pair.http, self.pair.https
        cookies = (("Set-Cookie", "sid=1; Secure; HttpOnly"), ("Set-Cookie", "lang=ja"))
        for action, sent in ((https.url("/echo", host="a.localhost"), {"sid=1", "lang=ja"}),
                             (http.url("/echo", host="a.localhost"), {"lang=ja"}),
                             (https.url("/echo", host="b.localhost"), set())):
            with self.subTest(action=action):
                self.pair.clear()
                https.add_route("/form.html", PAGE.replace(b"{action}", action.encode()),
                                headers=cookies)
                r = self.run_vorna(https.url("/form.html", host="a.localhost"))
                self.assertEqual(r.returncode, 0, r)
                [post] = [q for q in http.requests + https.requests if q.method == "POST"]
                self.assertEqual(post.path, b"/echo")
                cookie = post.headers["Cookie"]
                self.assertEqual(set(cookie.split("; ")) if cookie else set(), sent)

    def test_a_redirect_to_a_url_that_does_not_fit_ends_the_fetch(self):
        https = self.pair.https
        room = MAX_URL - len(https.url("/"))
        for length, fits in ((room, True), (room + 1, False)):
            with self.subTest(length=length):
                self.pair.clear()
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                path = "/" + "p" * length
                self.pair.http.add_redirect("/far", https.url(path))
                https.add_route(path, PAGE.replace(b"{action}", b""))
                r = self.run_vorna(self.pair.http.url("/far"), stdin="a\n1\norder\n")
                if fits:
                    self.assertEqual(r.returncode, 0, r)
                    self.assertIn(b"URI: " + https.url(path).encode() + b"\r\n",
                                  self.box.read("order"))
                else:  # refused before the page is converted
                    self.assertEqual((r.returncode, r.stderr), (255, URL_TOO_LONG))
                    self.assertEqual(self.box.calls("nkf"), [])


if __name__ == "__main__":
    unittest.main()
