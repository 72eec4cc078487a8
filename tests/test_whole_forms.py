"""Forms whose strings, URLs and counts go far past what a line of a terminal holds, through
the real program, the real nkf and httpget, sent to a real local server: every value, name,
label and target arrives whole, byte for byte. What passes a limit of the program is refused
with the message that names the limit, and nothing is sent."""

import unittest

from harness import bracketed, form_encode, main, system_limits
from served_forms import ServedFormTest

LIMITS = system_limits()
META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
SEND = "0\n"  # the submission menu's send choice
# 確認画面へ進んでくだ twice: a submit label of twenty characters.
TWENTY = "確認画面へ進んでくだ" * 2
# Sixty-three kanji, as a text field's default.
KANJI_63 = ("東京都千代田区丸内一丁目" * 6)[:63]


def limit_message(text, limit):
    return bracketed(text % limit)


class WholeForms(ServedFormTest):
    def serve(self, path, html):
        self.server.add_route(path, (META + html).encode("cp932"),
                              "text/html; charset=Shift_JIS")
        return self.server.url(path)

    def run_vorna(self, url, answers, timeout=300):
        return self.box.run([url], stdin=answers, env=self.env(), timeout=timeout)

    def sent(self, url, answers, timeout=300):
        """The request the form sent after the page was fetched: exactly one."""
        r = self.run_vorna(url, answers, timeout)
        self.assertEqual(r.returncode, 0, r)
        requests = self.server.requests
        self.assertEqual(len(requests), 2, [q.target[:80] for q in requests])
        self.assertEqual(requests[0].method, "GET")
        return requests[1]

    def test_long_strings_arrive_whole(self):
        hidden = "".join("%04d" % i for i in range(1000))  # 4000 characters
        action = "/cgi/" + "a" * 145                       # 150 characters
        name = "n" * 200
        cases = [
            # (what, the form, typed, the request: method, path, the pairs)
            ("a hidden value of 4000 characters",
             '<form action="/echo" method=post><input type=hidden name=token value="%s">'
             '<input name=q></form>' % hidden, "x\n",
             ("POST", b"/echo", [("token", hidden), ("q", "x")])),
            ("an action of 150 characters",
             '<form action="%s" method=post><input name=q></form>' % action, "x\n",
             ("POST", action.encode(), [("q", "x")])),
            ("a field name of 200 characters",
             '<form action="/echo" method=post><input name=%s></form>' % name, "typed\n",
             ("POST", b"/echo", [(name, "typed")])),
            ("a default of 63 kanji, kept with Enter",
             '<form action="/echo" method=post><input name=address value="%s"></form>'
             % KANJI_63, "\n", ("POST", b"/echo", [("address", KANJI_63)])),
            ("a submit label of 20 kanji",
             '<form action="/echo" method=post><input name=q>'
             '<input type=submit name=go value="%s"></form>' % TWENTY, "x\n",
             ("POST", b"/echo", [("q", "x"), ("go", TWENTY)])),
            ("a GET form's long query",
             '<form action="/echo"><input type=hidden name=token value="%s">'
             '<input name=q></form>' % hidden, "x\n",
             ("GET", b"/echo", [("token", hidden), ("q", "x")])),
        ]
        for what, form, typed, (method, path, pairs) in cases:
            with self.subTest(what):
                self.server.clear()
                request = self.sent(self.serve("/form.htm", form), typed + SEND)
                self.assertEqual((request.method, request.path), (method, path))
                query = form_encode(pairs, "cp932")
                self.assertEqual(request.body if method == "POST" else request.query, query)

    def test_a_page_at_a_url_of_120_characters(self):
        path = "/" + "d" * 60 + "/" + "p" * 58 + ".htm"
        url = self.serve(path, '<form action="send.cgi" method=post><input name=q></form>')
        self.assertGreaterEqual(len(url), 120)
        request = self.sent(url, "x\n" + SEND)
        self.assertEqual(self.server.requests[0].path, path.encode())
        self.assertEqual(request.path, ("/" + "d" * 60 + "/send.cgi").encode())
        self.assertEqual(request.body, b"q=x")

    def test_5000_hidden_fields(self):
        fields = "".join('<input type=hidden name=h%d value="v%d">' % (i, i) for i in range(5000))
        url = self.serve("/many.htm", '<form action="/echo" method=post>%s<input name=q></form>'
                         % fields)
        request = self.sent(url, "x\n" + SEND)
        pairs = [("h%d" % i, "v%d" % i) for i in range(5000)] + [("q", "x")]
        self.assertEqual(request.body, form_encode(pairs, "cp932"))

    def test_the_30th_form_of_a_page(self):
        forms = "".join('<form action="/f%d" method=post>F%d <input name=q%d></form>' % (i, i, i)
                        for i in range(1, 31))
        url = self.serve("/forms.htm", forms)
        # The next form from the menu 29 times, then the 30th is sent.
        request = self.sent(url, "x\n2\n" * 29 + "thirty\n" + SEND)
        self.assertEqual((request.path, request.body), (b"/f30", b"q30=thirty"))

    def test_a_select_of_100000_options_with_one_selected(self):
        options = "".join("<option value=%d%s>o%d" % (i, " selected" if i == 77777 else "", i)
                          for i in range(100000))
        url = self.serve("/select.htm", '<form action="/echo" method=post><select name=s>%s'
                         '</select><input name=q></form>' % options)
        # Each page of ten is asked as it fills (Enter keeps the choice), the last at the end.
        request = self.sent(url, "\n" * 10000 + "x\n" + SEND, timeout=600)
        self.assertEqual(request.body, b"s=77777&q=x")

    def test_a_five_line_textarea_default_goes_with_crlf(self):
        lines = ["一行目", "second line", "三行目 third", "", "五行目"]
        for name, eol in (("LF", "\n"), ("CR LF", "\r\n")):
            with self.subTest(line_ends=name):
                self.server.clear()
                form = ('<form action="/echo" method=post><textarea name=t rows=5>%s'
                        '</textarea></form>' % eol.join(lines))
                request = self.sent(self.serve("/area.htm", form), "\n" + SEND)
                self.assertEqual(request.body, form_encode([("t", "\r\n".join(lines))], "cp932"))


class Limits(ServedFormTest):
    """Past a limit the program ends with its message; the server gets nothing but the page."""

    def run_page(self, html, answers="x\n" + SEND):
        self.server.add_route("/p.htm", (META + html).encode("cp932"), "text/html")
        return self.box.run([self.server.url("/p.htm")], stdin=answers, env=self.env())

    def test_a_string_past_the_string_limit(self):
        string_limit = limit_message("FORM の文字列が長すぎます。(%d バイトまで)", LIMITS["kMaxString"])
        cases = [("v" * LIMITS["kMaxString"], None), ("v" * (LIMITS["kMaxString"] + 1), string_limit)]
        for value, message in cases:
            with self.subTest(length=len(value)):
                self.server.clear()
                r = self.run_page('<form action="/echo" method=post>'
                                  '<input type=hidden name=h value="%s"><input name=q></form>' % value)
                if message is None:
                    self.assertEqual(r.returncode, 0, r)
                    self.assertEqual(self.server.requests[-1].body, b"h=" + value.encode() + b"&q=x")
                    continue
                self.assertEqual((r.returncode, r.stderr), (255, message))
                self.assertEqual([q.path for q in self.server.requests], [b"/p.htm"])

    def test_a_url_past_the_url_limit(self):
        url_limit = limit_message("URL が長すぎます。(%d バイトまで)", LIMITS["kMaxUrl"])
        # Typed: refused before anything is fetched.
        long_url = self.server.url("/" + "u" * LIMITS["kMaxUrl"])
        r = self.box.run([long_url], stdin="x\n" + SEND, env=self.env())
        self.assertEqual((r.returncode, r.stderr), (255, url_limit))
        self.assertEqual(self.server.requests, [])
        # A form's target: refused before the form is asked.
        r = self.run_page('<form action="/%s" method=post><input name=q></form>'
                          % ("a" * LIMITS["kMaxUrl"]))
        self.assertEqual((r.returncode, r.stderr), (255, url_limit))
        self.assertNotIn("入力をどうぞ".encode("cp932"), r.stdout)
        self.assertEqual([q.path for q in self.server.requests], [b"/p.htm"])


    def test_a_non_ascii_action_is_measured_as_it_is_sent(self):
        # The target's length is that of the URL sent: its path's characters in UTF-8, its
        # query's in the page's code, each byte as %XX. A path of 1000 kanji (2000 bytes in the
        # page) goes past the limit as sent, and is refused before the form is asked; a query of
        # 1000 kanji stays within it and arrives whole, with the Referer and the Origin of the
        # page.
        url_limit = limit_message("URL が長すぎます。(%d バイトまで)", LIMITS["kMaxUrl"])
        kanji = "検" * 1000
        r = self.run_page('<form action="/%s" method=post><input name=q></form>' % kanji)
        self.assertEqual((r.returncode, r.stderr), (255, url_limit))
        self.assertNotIn("入力をどうぞ".encode("cp932"), r.stdout)  # refused before it is asked
        self.assertEqual([q.path for q in self.server.requests], [b"/p.htm"])
        self.server.clear()
        r = self.run_page('<form action="/echo?k=%s" method=post><input name=q></form>' % kanji)
        self.assertEqual(r.returncode, 0, r)
        sent = self.server.requests[-1]
        self.assertEqual((sent.path, sent.query, sent.body),
                         (b"/echo", b"k=" + b"%8C%9F" * 1000, b"q=x"))
        self.assertEqual(sent.headers["Referer"], self.server.url("/p.htm"))
        self.assertEqual(sent.headers["Origin"], self.server.url("/").rstrip("/"))

if __name__ == "__main__":
    main()
