"""The submission menu through the real program: how its answers are read, the request files
it writes for GET and POST (with the default name and with a typed one), sending through
httpget and viewing through esewww, and what the user sees when one of those fails."""

import os
import unittest

from harness import FAKE_COPY, SandboxTest, bracketed, order_bytes
from http_server import TestServer

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
PAGE_URL = "http://127.0.0.1/p"  # fetched by the fake httpget; the actions resolve against it
TARGET = b"http://127.0.0.1/cgi/q"

# Form 1 has a text field, a Japanese hidden value and a submit button; form 2 exists so that
# the menu's next-form choice can be seen.
PAGE = SJIS_META + """<form action=/cgi/q method={method}>
<input name=t><input type=hidden name=h value="あ"><input type=submit name=go value=Go>
</form><form action=next><input name=u></form>"""
QUERY = b"t=a+b&h=%82%A0&go=Go"  # "a b" typed into t

# httpget: fetches the page from .page; for an order file "@NAME" it keeps a copy of the
# request files as it finds them (".sent-NAME"), since vorna removes them after the send, and
# runs `send`.
FAKE_HTTPGET = """if args[1].startswith('@'):
    for name in os.listdir('.'):
        if name.startswith(args[1][1:]):
            open('.sent-' + name, 'wb').write(open(name, 'rb').read())
    {send}
else:
    open(args[-1], 'wb').write(open('.page', 'rb').read())"""
SEND_OK = ("open('__HEAD__', 'wb').write(b'HTTP/1.1 200 OK\\r\\n\\r\\n'); "
           "open('__BODY__', 'wb').write(b'answer')")
SEND_FAILS = "sys.exit(3)"
VIEWER_STATUS = 7  # the fake esewww's exit status, which becomes the program's

MENU = ("\n[0]送信して応答をESEWWWで閲覧 [1]送信せず保存 [2]次のFORM [3]終了\n選択>"
        ).encode("cp932")
SAVE_PROMPT = "保存先ファイルのパス・ファイル名(拡張子は付けずに)>".encode("cp932")
RETRY = "\n再入力をどうぞ".encode("cp932")
INPUT_ENDED = bracketed("入力が終わりました。何も送信していません。")
VIEW_ARGS = ["esewww.exe", "file:///__BODY__", "-R__HEAD__"]
# The files every run leaves before the menu is reached.
SCAN_FILES = {".bin", ".calls", ".page", "tmp_url.$$$", "tmp_txt.$$$", "tmp_dA.$$$",
              "tmp_iA.$$$", "tmp_dB.$$$", "tmp_iB.$$$"}



HEADER_FILE = b"Content-Type: application/x-www-form-urlencoded\r\nOrigin: http://127.0.0.1\r\n"


class Menu(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", "sys.exit(%d)" % VIEWER_STATUS)
        self.send_with(SEND_OK)

    def send_with(self, send):
        self.box.fake("httpget", FAKE_HTTPGET.format(send=send))

    def run_form(self, answers, method="get", env=None):
        self.box.write(".page", PAGE.format(method=method))
        return self.box.run([PAGE_URL], stdin=answers, env=env)

    def sends(self):
        return [argv for _, argv in self.box.calls("httpget") if argv[1].startswith("@")]

    def files(self):
        return set(os.listdir(self.box.dir))

    def mode(self, name):
        return os.stat(self.box.file(name)).st_mode & 0o777

    def test_menu_answers(self):
        cases = [
            # (answer, what it chooses) -- only an empty line or a number from 0 to 3 chooses;
            # anything else is asked again (and then answered with 3, quit)
            ("", "send"), ("0", "send"), ("+0", "send"),
            ("2", "next"), (" 2", "next"), ("+2", "next"), ("02", "next"),
            ("3", "quit"), ("\t03", "quit"),
            ("q", "again"), ("5", "again"), ("-1", "again"), ("2x", "again"),
            ("3abc", "again"), ("abc", "again"), ("\t3 and more", "again"), (" ", "again"),
        ]
        for answer, choice in cases:
            with self.subTest(answer=answer):
                for name in self.files() - {".bin", ".page"}:
                    os.remove(self.box.file(name))
                self.box.write("__ORDER_", b"an older request")
                # In form 2, after the next-form choice: its field, then quit.
                r = self.run_form("a b\n" + answer + "\n" + ("3\n" if choice == "again" else "")
                                  + "second\n3\n")
                self.assertEqual(r.stderr, b"")
                self.assertIn(b"[FORM TYPE:GET  URL:" + TARGET + b"]", r.stdout)
                self.assertIn(b"\n" + MENU, r.stdout)
                self.assertEqual(r.stdout.count(RETRY + MENU), 1 if choice == "again" else 0)
                if choice == "send":
                    self.assertEqual(r.returncode, VIEWER_STATUS)
                    self.assertEqual(self.sends(), [["httpget.exe", "@__ORDER_"]])
                    self.assertEqual(self.box.calls("esewww"), [("esewww", VIEW_ARGS)])
                    self.assertEqual(self.box.read(".sent-__ORDER_"),
                                     order_bytes(b"GET", TARGET + b"?" + QUERY, jar=True,
                                                 referer=PAGE_URL.encode()))
                    self.assertFalse(self.box.exists("__ORDER_"))  # gone once sent
                    continue
                # Quit, at once, after the question again or in form 2: nothing written or sent.
                self.assertEqual(r.returncode, 255)
                self.assertEqual(self.files(), SCAN_FILES | {"__ORDER_"})
                self.assertEqual(self.box.read("__ORDER_"), b"an older request")
                self.assertEqual(self.sends(), [])
                self.assertTrue(r.stdout.endswith(MENU), r.stdout[-80:])
                shown_next = b"[FORM TYPE:GET  URL:http://127.0.0.1/next]" in r.stdout
                self.assertEqual(shown_next, choice == "next")

    def test_request_files_for_get_and_post(self):
        os.mkdir(self.box.file("sub"))
        cases = [
            # (method, menu answers, order name) -- choice 0 always uses __ORDER_
            ("get", "0\n", "__ORDER_"),
            ("post", "0\n", "__ORDER_"),
            ("get", "1\nmy order\n", "my order"),
            ("post", "1\nsub/req\n", "sub/req"),
        ]
        for method, menu, name in cases:
            with self.subTest(method=method, name=name):
                r = self.run_form("a b\n" + menu, method=method)
                saved = menu.startswith("1")
                self.assertEqual(r.returncode, 0 if saved else VIEWER_STATUS, r)
                self.assertEqual(self.sends(), [] if saved else [["httpget.exe", "@" + name]])
                if saved:
                    self.assertTrue(r.stdout.endswith(MENU + SAVE_PROMPT), r.stdout[-120:])
                    self.assertEqual(self.box.calls("esewww"), [])
                if method == "get":
                    expected = {name: order_bytes(b"GET", TARGET + b"?" + QUERY, name.encode(),
                                                  jar=True, referer=PAGE_URL.encode())}
                else:
                    expected = {name: order_bytes(b"POST", TARGET, name.encode(), jar=True,
                                                  referer=PAGE_URL.encode()),
                                name + ".bod": QUERY, name + ".hed": HEADER_FILE}
                expected[name + ".jar"] = b""  # the fake fetch set no cookie
                for file, content in expected.items():
                    kept = file if saved else ".sent-" + file  # a send's files go after it
                    self.assertEqual(self.box.read(kept), content, file)
                    self.assertEqual(self.box.exists(file), saved, file)
                    if saved:
                        self.assertEqual(self.mode(file), 0o600, file)  # they hold passwords
                    os.remove(self.box.file(kept))
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)

    def test_save_names_that_cannot_be_used(self):
        cases = [
            # (typed name, the name in the message) -- exit 255, nothing saved
            ("no such dir/x", "no such dir/x"),
            ("x" * 300, "x" * 300),  # longer than a file name can be: shown whole
        ]
        for typed, shown in cases:
            with self.subTest(typed=typed):
                r = self.run_form("a b\n1\n" + typed + "\n", method="post")
                self.assertEqual((r.returncode, r.stderr),
                                 (255, bracketed(shown + " がオープンできません。")))
                self.assertEqual(self.files(), SCAN_FILES)
                self.assertEqual(self.sends(), [])
        # A name is taken whole, as long as its companions can be made.
        r = self.run_form("a b\n1\n" + "x" * 251 + "\n", method="post")
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.box.read("x" * 251 + ".bod"), QUERY)

    def test_saving_never_replaces_a_file_unasked(self):
        # The page being filled in and vorna's own files are never replaced; a file that is
        # there already only after a yes, the answer read as a line from the pipe.
        is_page = "{} は入力中のページです。別の名前にしてください。\n".encode("cp932")
        is_working = "{} は vorna の作業ファイルと同じ名前です。別の名前にしてください。\n".encode(
            "cp932")
        ask = "{} はもうあります。置き換えますか (y/n)>".encode("cp932")
        cases = [
            # (typed after the save choice, what is shown after the first name, the name the
            # request ends up under)
            ("form.htm\nkept\n", is_page.replace(b"{}", b"form.htm"), "kept"),
            ("./form.htm\nkept\n", is_page.replace(b"{}", b"./form.htm"), "kept"),
            ("tmp_iA.$$$\nkept\n", is_working.replace(b"{}", b"tmp_iA.$$$"), "kept"),
            ("tmp_d27.$$$\nkept\n", is_working.replace(b"{}", b"tmp_d27.$$$"), "kept"),
            ("tmp_d0.$$$\nkept\n", is_working.replace(b"{}", b"tmp_d0.$$$"), "kept"),
            ("tmp_i0.$$$\nkept\n", is_working.replace(b"{}", b"tmp_i0.$$$"), "kept"),
            ("notes\nn\nkept\n", ask.replace(b"{}", b"notes"), "kept"),
            ("notes\n\nkept\n", ask.replace(b"{}", b"notes"), "kept"),
            ("notes\ny\n", ask.replace(b"{}", b"notes"), "notes"),
            ("old\nY\n", ask.replace(b"{}", b"old.hed"), "old"),
            ("jarred\ny\n", ask.replace(b"{}", b"jarred.jar"), "jarred"),
            ("jarred\nn\nkept\n", ask.replace(b"{}", b"jarred.jar"), "kept"),
        ]
        page = PAGE.format(method="post").encode("cp932")
        for typed, shown, saved in cases:
            with self.subTest(typed=typed):
                for name in self.files() - {".bin"}:
                    os.remove(self.box.file(name))
                self.box.write("form.htm", page)
                self.box.write("notes", b"my notes")
                self.box.write("old.hed", b"an old header")
                self.box.write("jarred.jar", b"# an old jar\n")
                r = self.box.run(["form.htm"], stdin="a b\n1\n" + typed)
                self.assertEqual((r.returncode, r.stderr), (0, b""), r)
                self.assertTrue(r.stdout.split(SAVE_PROMPT, 1)[1].startswith(shown), r)
                self.assertEqual(self.box.read(saved + ".bod"), QUERY)
                self.assertEqual(self.box.read("form.htm"), page)
                self.assertEqual(self.box.read("notes"), b"my notes" if saved != "notes" else
                                 order_bytes(b"POST", b"cgi/q", b"notes", jar=True))
                self.assertEqual(self.box.read("jarred.jar"), b"# an old jar\n"
                                 if saved != "jarred" else b"")  # a page's own file: no cookies
                # still the index: its first entry, the header's offset
                self.assertEqual(self.box.read("tmp_iA.$$$")[:8], (5).to_bytes(8, "little"))

    def test_keys_typed_ahead_of_the_replace_question_do_not_answer_it(self):
        # On a terminal a "y" typed with the name, before the question is shown, would replace
        # the file unasked: it is dropped, and the question waits for its own answer.
        self.box.write(".page", PAGE.format(method="post"))
        self.box.write("notes", b"my notes")
        ask = "notes はもうあります。置き換えますか (y/n)>".encode("cp932")

        def name_again(session):
            session.wait_count(SAVE_PROMPT, 2)
            session.type(b"kept\r")
        r, before, after = self.box.run_pty([PAGE_URL], [
            ("入力をどうぞ>".encode("cp932"), b"a b\r"),
            ("選択>".encode("cp932"), b"1\r"),
            (SAVE_PROMPT, b"notes\ry\r"),
            (ask, b"n\r"),
            (None, name_again)])
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.box.read("notes"), b"my notes")
        self.assertEqual(self.box.read("kept.bod"), QUERY)
        self.assertEqual(before, after)

    def test_an_empty_save_name_is_asked_again(self):
        r = self.run_form("a b\n1\n\n\nkept\n", method="post")
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        self.assertTrue(r.stdout.endswith(MENU + SAVE_PROMPT * 3), r.stdout[-200:])
        self.assertEqual(self.box.read("kept.bod"), QUERY)
        self.assertEqual(self.sends(), [])

    def test_input_ending_at_a_prompt_sends_and_saves_nothing(self):
        for answers in ("", "a b\n", "a b\n1\n"):  # at the text prompt, the menu, the save prompt
            with self.subTest(answers=answers):
                r = self.run_form(answers)
                self.assertEqual((r.returncode, r.stderr), (255, INPUT_ENDED))
                self.assertEqual(self.files(), SCAN_FILES)
                self.assertEqual(self.sends(), [])

    def test_a_failing_send_shows_no_viewer_and_leaves_no_request_files(self):
        self.send_with(SEND_FAILS)
        for method in ("get", "post"):
            with self.subTest(method=method):
                r = self.run_form("a b\n0\n", method=method)
                self.assertEqual((r.returncode, r.stderr),
                                 (255, bracketed("HTTPGET が正常に終了しませんでした。")))
                self.assertEqual(self.sends(), [["httpget.exe", "@__ORDER_"]])
                self.assertEqual(self.box.calls("esewww"), [])
                # httpget had them; the answers, a password among them, do not stay behind.
                sent = {".sent-__ORDER_", ".sent-__ORDER_.jar"}
                if method == "post":
                    sent |= {".sent-__ORDER_.bod", ".sent-__ORDER_.hed"}
                self.assertEqual(self.files(), SCAN_FILES | sent)
                for name in sent | {".calls"}:
                    os.remove(self.box.file(name))

    def test_a_missing_viewer_is_reported_after_the_send(self):
        os.remove(os.path.join(self.box.bin, "esewww"))
        # Only the sandbox's programs: the build's own esewww is not on PATH either.
        r = self.run_form("a b\n0\n", env={"PATH": self.box.bin})
        self.assertEqual((r.returncode, r.stderr),
                         (255, bracketed("ESEWWW が起動できませんでした。")))
        self.assertEqual(self.sends(), [["httpget.exe", "@__ORDER_"]])


class SessionAfterTheSend(SandboxTest):
    """The cookies that a send's answers set stay with the run, in its jar, once the request
    files are gone: the page's cookie and the login's new session, through the build's
    httpget."""

    def test_the_runs_jar_keeps_the_cookies_of_the_send(self):
        server = TestServer().start()
        self.addCleanup(server.stop)
        page = SJIS_META + "<form action=/login method=post><input name=user>" \
                           "<input type=password name=pw></form>"
        server.add_route("/form.htm", page.encode("cp932"), "text/html; charset=Shift_JIS",
                         headers=[("Set-Cookie", "page=1; Path=/")])
        server.add_route("/login", b"", status=303,
                         headers=[("Set-Cookie", "session=new; Path=/"), ("Location", "/echo")])
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", "sys.exit(0)")
        r = self.box.run([server.url("/form.htm")], stdin="me\nsecret\n0\n")
        self.assertEqual(r.returncode, 0, r)
        form, login, echo = server.requests
        self.assertEqual((login.method, login.headers["Cookie"]), ("POST", "page=1"))
        self.assertEqual(sorted(echo.headers["Cookie"].split("; ")), ["page=1", "session=new"])
        jar = self.box.read("tmp_jar.$$$")
        for cookie in (b"\tpage\t1", b"\tsession\tnew"):
            self.assertIn(cookie, jar)
        self.assertEqual(os.stat(self.box.file("tmp_jar.$$$")).st_mode & 0o777, 0o600)
        self.assertEqual([name for name in os.listdir(self.box.dir)
                          if name.startswith("__ORDER_")], [])


class ManyPairs(SandboxTest):
    """A form of a thousand hidden fields sends every one of them, the submit pair where its
    button stands (here last)."""

    def test_every_pair_reaches_the_server(self):
        server = TestServer().start()
        self.addCleanup(server.stop)
        hidden = "".join("<input type=hidden name=h%03d value=%d>" % (i, i) for i in range(1000))
        page = SJIS_META + "<form action=%s><input name=t>%s<input type=submit name=go>" \
                           "</form>" % (server.url("/echo"), hidden)
        server.add_route("/form.htm", page.encode("cp932"), "text/html; charset=Shift_JIS")
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", "sys.exit(0)")  # the build's httpget sends; no viewer needed
        r = self.box.run([server.url("/form.htm")], stdin="x\n0\n")
        self.assertEqual(r.returncode, 0, r)
        sent = server.requests[-1]
        expected = b"t=x&" + b"&".join(b"h%03d=%d" % (i, i) for i in range(1000)) + b"&go="
        self.assertEqual((sent.method, sent.target), ("GET", b"/echo?" + expected))


if __name__ == "__main__":
    unittest.main()
