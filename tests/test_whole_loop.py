"""The whole loop against a real local server: the real vorna, the real nkf, the project's
httpget and esewww. A page in each kanji code is fetched, its form filled in by scripted
answers and sent; the server must receive exactly the request a browser on that page would
send, and the viewer must show the server's answer."""

import os
import unittest

from harness import BUILD_DIR, FAKE_REAL_NKF, SandboxTest, form_encode
from http_server import TestServer

CODECS = {"Shift_JIS": "cp932", "EUC-JP": "euc_jp", "ISO-2022-JP": "iso2022_jp",
          "UTF-8": "utf-8"}
# The items of the kanji-code question, in its order.
QUESTION_ITEMS = ["Shift_JIS", "ISO-2022-JP", "EUC-JP", "UTF-8"]

META = '<meta http-equiv="Content-Type" content="text/html; charset={charset}">'
PAGE = """<html><head>
{meta}
</head><body>
<form action="{action}" method={method}>
<input type=hidden name=subject value="お問い合わせ">
お名前 <input name=name><br><br>
<select name=city><option value="東京">東京<option value="大阪">大阪</select>
<input type=submit name=go value="送信">
</form></body></html>
"""
# Typed: the name, then the second city (its digit, then Enter to confirm), then the menu.
ANSWERS = "山田 花子\n1\n\n{choice}\n"
PAIRS = [("subject", "お問い合わせ"), ("name", "山田 花子"), ("city", "大阪"), ("go", "送信")]


class WholeLoop(SandboxTest):
    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_REAL_NKF)
        # httpget and esewww from the build; w3m and the rest from the system.
        self.env = {"PATH": os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])}

    def serve(self, charset, method, meta=True):
        page = PAGE.format(meta=META.format(charset=charset) if meta else "", method=method,
                           action=self.server.url("/echo"))
        # A page that names no code names none in its HTTP header either.
        self.server.add_route("/form.htm", page.encode(CODECS[charset]),
                              "text/html; charset=" + charset if meta else "text/html")
        return self.server.url("/form.htm")

    def test_forms_reach_the_server_in_the_pages_code(self):
        for charset, codec in CODECS.items():
            for method in ("get", "post"):
                with self.subTest(charset=charset, method=method):
                    self.server.clear()
                    url = self.serve(charset, method)
                    r = self.box.run([url], stdin=ANSWERS.format(choice=0), env=self.env)
                    self.assertEqual(r.returncode, 0, r)
                    fetch, sent = self.server.requests
                    self.assertEqual((fetch.method, fetch.target), ("GET", b"/form.htm"))
                    query = form_encode(PAIRS, codec)
                    if method == "get":
                        self.assertEqual((sent.method, sent.target), ("GET", b"/echo?" + query))
                    else:
                        self.assertEqual((sent.method, sent.target, sent.body),
                                         ("POST", b"/echo", query))
                        self.assertEqual(sent.headers["Content-Type"],
                                         "application/x-www-form-urlencoded")
                    # The viewer replaced vorna and dumped the server's echo of the request.
                    self.assertIn(sent.method.encode() + b" " + sent.target, r.stdout)

    def test_a_page_that_names_no_code_offers_the_one_nkf_guessed(self):
        # Enter alone at the kanji-code question takes the guess: the request is in the
        # page's own code, typed answer, hidden value and option value alike.
        for charset, codec in CODECS.items():
            with self.subTest(charset=charset):
                self.server.clear()
                url = self.serve(charset, "post", meta=False)
                r = self.box.run([url], stdin="\n" + ANSWERS.format(choice=0), env=self.env)
                self.assertEqual(r.returncode, 0, r)
                self.assertIn(b"Character Set [????]\n", r.stdout)
                chosen = QUESTION_ITEMS.index(charset)
                self.assertIn(b"\n%d \x81\x9c" % chosen, r.stdout)  # the one item marked chosen
                self.assertEqual(r.stdout.count(b" \x81\x9c"), 1)
                self.assertEqual(self.server.requests[-1].body, form_encode(PAIRS, codec))

    def test_a_saved_order_file_sends_the_same_request_later(self):
        for method in ("get", "post"):
            with self.subTest(method=method):
                self.server.clear()
                url = self.serve("EUC-JP", method)
                r = self.box.run([url], stdin=ANSWERS.format(choice="1\nmy order\ny"),
                                 env=self.env)
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual(len(self.server.requests), 1)  # saved, not sent
                mode = os.stat(self.box.file("my order")).st_mode & 0o777
                self.assertEqual(mode, 0o600)
                r = self.box.run(["@my order"], env=self.env,
                                 program=os.path.join(BUILD_DIR, "httpget"))
                self.assertEqual(r.returncode, 0, r)
                sent = self.server.requests[-1]
                query = form_encode(PAIRS, "euc_jp")
                if method == "get":
                    self.assertEqual((sent.method, sent.target), ("GET", b"/echo?" + query))
                else:
                    self.assertEqual((sent.method, sent.body), ("POST", query))
                self.assertIn(b"200", self.box.read("__HEAD__").split(b"\r\n")[0])


if __name__ == "__main__":
    unittest.main()
