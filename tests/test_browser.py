"""The browser reference (tests/browser.py) reports what headless Chromium really sends for the
default submission of a form: small pages served on 127.0.0.1, each request asserted byte for
byte, and what the reference saw set against what the server received where the request was
let through to it."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer, live_processes, find_chromium  # noqa: E402
from harness import main  # noqa: E402

NO_CHROMIUM = "no Chromium (chromium on PATH or $VORNA_CHROMIUM); make test installs it"


def page(forms, charset=None):
    head = '<meta charset="%s">' % charset if charset else ""
    return "<html><head>%s<title>t</title></head><body>\n%s\n</body></html>\n" % (head, forms)


class BrowserReference(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not find_chromium():
            print("\nskipped: " + NO_CHROMIUM)
            raise unittest.SkipTest(NO_CHROMIUM)
        cls.server = PageServer().start()
        try:
            cls.browser = Browser().start()
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def serve(self, name, text, codec="utf-8", content_type=None):
        return self.server.add("/" + name, text.encode(codec), content_type)

    def submissions(self, name, text, codec="utf-8", content_type=None):
        return self.browser.default_submissions(self.serve(name, text, codec, content_type))

    def only_pages_reached_the_server(self):
        self.assertEqual(self.server.strays(), [], "a submission got through")

    def test_values_in_the_page_code(self):
        # A typed default and a hidden value, multi-byte: percent-encoded bytes of the page's
        # code, the code named by the Content-Type or by the page's meta.
        forms = ('<form action="/to" method="%s"><input name="name" value="日本">'
                 '<input type="hidden" name="kind" value="語 x"><input type="submit"></form>')
        for (codec, content_type, charset, method, query) in (
                ("cp932", "text/html; charset=Shift_JIS", None, "get",
                 "name=%93%FA%96%7B&kind=%8C%EA+x"),
                ("utf-8", None, "utf-8", "post", "name=%E6%97%A5%E6%9C%AC&kind=%E8%AA%9E+x"),
                ("euc_jp", "text/html", "EUC-JP", "get", "name=%C6%FC%CB%DC&kind=%B8%EC+x")):
            with self.subTest(codec):
                name = "values-%s.html" % codec
                [s] = self.submissions(name, page(forms % method, charset), codec, content_type)
                self.assertEqual((s.form, s.trigger, s.note), (1, "enter in field", ""))
                r = s.request
                base = self.server.url("/to")
                if method == "get":
                    self.assertEqual((r.method, r.url, r.body), ("GET", base + "?" + query, b""))
                    self.assertIsNone(r.content_type)
                else:
                    self.assertEqual((r.method, r.url, r.body),
                                     ("POST", base, query.encode("ascii")))
                    self.assertEqual(r.content_type, "application/x-www-form-urlencoded")
                    self.assertEqual(r.headers["Origin"], self.server.url(""))
                self.assertEqual(r.headers["Referer"], self.server.url("/" + name))
        self.only_pages_reached_the_server()

    def test_the_default_button_and_where_its_pair_stands(self):
        # (form, its fields, how Enter submits it, the URL sent after the form's action)
        cases = (
            ("image button first: NAME.x and NAME.y at 0, the later submit not sent",
             '<input name=q value=a><input type=image name=go src=go.png>'
             '<input type=submit name=s value=S>', "enter in field", "?q=a&go.x=0&go.y=0"),
            ("unnamed image button, no text field",
             '<input type=hidden name=h value=1><input type=image src=go.png>',
             "enter on button", "?h=1&x=0&y=0"),
            ("a button element with a name and a value",
             '<input name=q value=a><button name=go value=1>Go</button>', "enter in field",
             "?q=a&go=1"),
            ("the pressed button's pair at its place in tree order",
             '<input type=hidden name=a value=1><input type=submit name=s value=S>'
             '<input type=hidden name=b value=2>', "enter on button", "?a=1&s=S&b=2"),
        )
        forms = "\n".join('<form action="/f%d">%s</form>' % (k, c[1]) for k, c in enumerate(cases))
        sent = self.submissions("buttons.html", page(forms, "utf-8"))
        self.assertEqual(len(sent), len(cases))
        for k, ((what, _, trigger, query), s) in enumerate(zip(cases, sent)):
            with self.subTest(what):
                self.assertEqual((s.form, s.trigger), (k + 1, trigger))
                self.assertEqual((s.request.method, s.request.url),
                                 ("GET", self.server.url("/f%d" % k) + query))
        self.assertEqual([s.note for s in sent], [""] * len(cases))
        self.only_pages_reached_the_server()

    def test_forms_that_enter_alone_does_not_send(self):
        # (what, the form, trigger, note, the URL sent): what Chromium's Enter does without a
        # submit button, with a disabled one, with constraints that fail, and where nothing
        # takes the focus; and how the reference submits such a form all the same.
        cases = (
            ("one text field, no button: Enter submits", '<form action="/one">'
             '<input name=t value=v><input type=hidden name=h value=1></form>',
             "enter in field", "", "/one?t=v&h=1"),
            ("two text fields, no button: Enter submits nothing", '<form action="/two">'
             '<input name=t><input name=u></form>', "requestSubmit()",
             "Enter sent nothing: no submit button and 2 text fields", "/two?t=&u="),
            ("a disabled default button: Enter presses neither it nor a later one",
             '<form action="/off"><input name=t><input type=submit name=s value=S disabled>'
             '<input type=submit name=s2 value=T></form>', "requestSubmit()",
             "Enter sent nothing: its default button is disabled", "/off?t="),
            ("neither a text field nor a button", '<form action="/none"><input type=hidden '
             'name=h value=1><input type=checkbox name=c checked></form>', "requestSubmit()",
             "Enter cannot be pressed: neither a text field nor a submit button",
             "/none?h=1&c=on"),
            ("a required field left empty", '<form action="/req"><input name=t required>'
             '<input type=submit name=s value=S></form>', "enter in field",
             "Enter sent nothing: the constraints of t fail; sent with novalidate",
             "/req?t=&s=S"),
            ("nothing shown, so nothing takes the focus", '<form action="/hid" '
             'style="display:none"><input name=t><input type=submit name=s value=S></form>',
             "requestSubmit(default button)",
             "Enter cannot be pressed: no field and no button takes the focus", "/hid?t=&s=S"),
        )
        sent = self.submissions("noenter.html", page("\n".join(c[1] for c in cases), "utf-8"))
        self.assertEqual(len(sent), len(cases))
        for (what, _, trigger, note, target), s in zip(cases, sent):
            with self.subTest(what):
                self.assertEqual((s.trigger, s.note, s.request.method, s.request.url),
                                 (trigger, note, "GET", self.server.url(target)))
        self.only_pages_reached_the_server()

    def test_actions(self):
        # The action's query and fragment give way to the form's; another host is held in the
        # browser, also from the new window that the form's target opens.
        cases = (
            ('<form action="/s?old=1#top"><input name=q value="a&b"></form>',
             self.server.url("/s?q=a%26b")),
            ('<form action="http://example.invalid/p" target=_blank method=post>'
             '<input name=q value=1></form>', "http://example.invalid/p"),
        )
        sent = self.submissions("actions.html", page("\n".join(c[0] for c in cases), "utf-8"))
        self.assertEqual([s.request.url for s in sent], [c[1] for c in cases])
        self.assertEqual(sent[1].request.body, b"q=1")
        self.only_pages_reached_the_server()

    def test_multipart_parts_exactly(self):
        # The boundary the Content-Type names, every part in tree order, the values as raw
        # bytes of the page's code, textarea line ends as CR LF, the file part empty.
        forms = ('<form action="/m" method=post enctype="multipart/form-data">'
                 '<input name=t value="a 日本"><input type=file name=f>'
                 '<textarea name=ta>x\ny\r\nz</textarea><button name=go value=1>Go</button></form>')
        for codec, charset in (("utf-8", "utf-8"), ("cp932", "Shift_JIS")):
            with self.subTest(codec):
                [s] = self.submissions("multipart-%s.html" % codec, page(forms, charset), codec)
                r = s.request
                match = re.fullmatch(r"multipart/form-data; boundary=(\S+)", r.content_type or "")
                self.assertTrue(match, r.headers)
                b = match.group(1).encode()
                part = b'--' + b + b'\r\nContent-Disposition: form-data; name="%s"%s\r\n\r\n%s\r\n'
                self.assertEqual(r.body, b"".join((
                    part % (b"t", b"", "a 日本".encode(codec)),
                    part % (b"f", b'; filename=""\r\nContent-Type: application/octet-stream', b""),
                    part % (b"ta", b"", b"x\r\ny\r\nz"),
                    part % (b"go", b"", b"1"),
                    b"--" + b + b"--\r\n")))
                self.assertEqual((r.method, r.url), ("POST", self.server.url("/m")))
        self.only_pages_reached_the_server()

    def test_what_it_reports_is_what_the_server_receives(self):
        # Let through to the server, the same submissions arrive as the reference reported
        # them: method, target, body, and every header both name.
        forms = ('<form action="/in?x=1" method=post><input name=q value="é ü&">'
                 '<textarea name=t>a\nb</textarea><input type=image name=i src=i.png></form>'
                 '<form action="/in" method=post enctype="multipart/form-data">'
                 '<input name=q value="é"><input type=submit name=s value=OK></form>')
        server = PageServer().start()
        self.addCleanup(server.stop)
        url = server.add("/deliver.html", page(forms, "utf-8").encode())
        for k, expected_target, parts in (
                (1, b"/in?x=1", [b"q=%C3%A9+%C3%BC%26&t=a%0D%0Ab&i.x=0&i.y=0"]),
                (2, b"/in", [b'name="q"\r\n\r\n\xc3\xa9\r\n', b'name="s"\r\n\r\nOK\r\n--'])):
            with self.subTest(form=k):
                s = self.browser.submit_form(url, k, deliver=True)
                deadline = time.monotonic() + 10
                while len(server.strays()) < k and time.monotonic() < deadline:
                    time.sleep(0.02)
                method, target, headers, body = server.strays()[k - 1]
                self.assertEqual((s.request.method, s.request.url, s.request.body),
                                 (method, server.url(target.decode()), body))
                for name in ("Content-Type", "Origin", "Referer", "User-Agent"):
                    self.assertEqual(s.request.headers[name], headers[name])
                self.assertEqual(target, expected_target)
                for part in parts:
                    self.assertIn(part, body)

    def test_nothing_is_left_running(self):
        with Browser() as browser:
            group = browser._process.pid
            profile = browser._profile
            self.assertTrue(live_processes(group, profile.encode()))
        self.assertEqual(live_processes(group, profile.encode()), [])
        self.assertFalse(os.path.exists(profile))


if __name__ == "__main__":
    main()
