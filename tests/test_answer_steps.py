"""Going on with the answer of a send, against real servers on 127.0.0.1 with the real nkf and
the project's httpget: a mail form in three steps of this test's own (an input page, a
confirmation page that repeats the answers as hidden fields under the buttons 戻る and
送信する with a relative action, a completion page behind a redirect), and Django's form
wizard (formtools), two steps kept in the session; through a pipe and on a pseudo-terminal.
After a send whose answer is a page with forms, vorna asks whether to view it, fill in its
forms or end; the viewer shows the answer with its own URL as the base of its links."""

import html
import os
import re
import secrets
import threading
import urllib.parse

import app_servers
from harness import BUILD_DIR, form_encode, main
from http_server import Route, test_ca
from served_forms import AppSiteTest, ServedFormTest
from test_line_editor import at_prompt

HTTPGET = os.path.join(BUILD_DIR, "httpget")


def question(forms):
    return ("\n応答のページに FORM が %d 個あります。\n"
            "[0]応答をESEWWWで閲覧 [1]応答のFORMに記入 [3]終了\n選択>" % forms).encode("cp932")


def form_line(method, url):
    return ("[FORM TYPE:%s URL:%s]\n" % (method, url)).encode()


# The answers of the mail form's input page, and how the step after it is taken.
NAME, MAIL, BODY = "山田 花子", "hanako@example.jp", "資料を送ってください"
INPUT = "%s\n%s\n%s\n" % (NAME, MAIL, BODY)
SEND = "0\n"          # the submission menu: send
FILL_IN = "1\n"       # the question after the send: fill in the answer's forms
PRESS_SEND = "1\n\n"  # which button: the second, 送信する (Enter alone presses 戻る)


class MailSite:
    """A mail form as Japanese sites have it, in Shift_JIS named by a meta tag only: the input
    page /mail/index.html (the form, then a site search form), which starts a session by a
    cookie; /mail/cgi/confirm.cgi, which shows the answers again as hidden fields of a form
    whose action is "send.cgi", relative to the confirmation's own URL; /mail/cgi/send.cgi, which goes back to the input page for 戻る
    and for 送信する keeps the mail and answers 303 to /mail/thanks.html. Without the session's
    cookie the two scripts answer 403."""

    PAGE = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
            '<title>{title}</title></head><body>{body}</body></html>')

    def __init__(self, server):
        self.server = server
        self.sessions = set()
        self.mails = []
        self.lock = threading.Lock()
        server.add_handler("/mail/index.html", self.input_page)
        server.add_handler("/mail/cgi/confirm.cgi", self.confirm)
        server.add_handler("/mail/cgi/send.cgi", self.send)
        server.add_route("/mail/thanks.html", self.page(
            "送信完了", '<p>送信しました。</p><a href="index.html">トップへ戻る</a>'))

    def page(self, title, body):
        return self.PAGE.format(title=title, body=body).encode("cp932")

    def input_page(self, request, values=None):
        values = values or {}

        def field(name):
            return html.escape(values.get(name, ""))
        body = ('<form action="/mail/cgi/confirm.cgi" method="post">'
                'お名前 <input type="text" name="name" value="%s"><br>'
                'メール <input type="text" name="mail" value="%s"><br>'
                'ご用件 <textarea name="body">%s</textarea><br>'
                '<input type="submit" value="確認画面へ"></form>'
                '<form action="/search"><input type="text" name="q">'
                '<input type="submit" value="サイト内検索"></form>'
                % (field("name"), field("mail"), field("body")))
        session = secrets.token_hex(8)
        with self.lock:
            self.sessions.add(session)
        return Route(200, self.page("お問い合わせ", body),
                     headers=(("Set-Cookie", "mailform=%s; Path=/mail/" % session),))

    def fields(self, request):
        """The form's fields as sent (Shift_JIS), or None without the session's cookie."""
        cookie = request.headers.get("Cookie") or ""
        session = dict(part.strip().partition("=")[::2] for part in cookie.split(";"))
        with self.lock:
            if session.get("mailform") not in self.sessions:
                return None
        pairs = urllib.parse.parse_qsl(request.body.decode("ascii"), keep_blank_values=True,
                                       encoding="cp932")
        return dict(pairs)

    def confirm(self, request):
        fields = self.fields(request)
        if fields is None:
            return Route(403, b"no session", "text/plain")
        shown = "".join("<p>%s</p>" % html.escape(fields.get(n, "")) for n in ("name", "mail"))
        hidden = "".join('<input type="hidden" name="%s" value="%s">' % (n, html.escape(v))
                         for n, v in fields.items())
        body = ('<p>以下の内容で送信します。</p>%s<form action="send.cgi" method="post">%s'
                '<input type="submit" name="back" value="戻る">'
                '<input type="submit" name="send" value="送信する"></form>'
                '<a href="../index.html">最初から</a>' % (shown, hidden))
        return Route(200, self.page("確認", body))

    def send(self, request):
        fields = self.fields(request)
        if fields is None:
            return Route(403, b"no session", "text/plain")
        if "back" in fields:
            return self.input_page(request, fields)
        if "send" not in fields:
            return Route(400, b"no button", "text/plain")
        with self.lock:
            self.mails.append({k: fields.get(k) for k in ("name", "mail", "body")})
        return Route(303, headers=(("Location", "/mail/thanks.html"),))


class AnswerSteps(ServedFormTest):
    """vorna's run through the mail form; esewww a fake that records how it was started,
    unless a test puts the real one with the real w3m in its place."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.site = MailSite(cls.server)

    def setUp(self):
        super().setUp()
        self.site.mails.clear()

    def url(self, target):
        return self.server.url(target)

    def run_mail(self, answers, env=None):
        return self.box.run([self.url("/mail/index.html")], stdin=answers, env=self.env(env))

    def form_files(self):
        return sorted(name for name in os.listdir(self.box.dir)
                      if re.fullmatch(r"tmp_[di]\w+\.\$\$\$", name))

    def requests(self):
        return [(r.method, r.target.decode()) for r in self.server.requests]

    def test_the_mail_goes_from_the_confirmation_page(self):
        r = self.run_mail(INPUT + SEND + FILL_IN + PRESS_SEND + SEND)
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        self.assertEqual(self.site.mails, [{"name": NAME, "mail": MAIL, "body": BODY}])
        self.assertEqual(self.requests(), [("GET", "/mail/index.html"),
                                           ("POST", "/mail/cgi/confirm.cgi"),
                                           ("POST", "/mail/cgi/send.cgi"),
                                           ("GET", "/mail/thanks.html")])
        # The confirmation is the run's page: its relative action resolved against its own
        # URL, its code taken from its meta tag without the question, every form of it
        # offered though it has no text field; the session's cookie and the page's Referer
        # go with it. The completion page holds no form: it is shown, with nothing asked.
        self.assertIn(form_line("POST", self.url("/mail/cgi/send.cgi")), r.stdout)
        self.assertEqual(r.stdout.count(b"Character Set [SJIS]\n"), 2)
        self.assertEqual(r.stdout.count(question(1)), 1)
        sent = self.server.requests[2]
        self.assertEqual(sent.headers["Referer"], self.url("/mail/cgi/confirm.cgi"))
        self.assertEqual(sent.headers["Origin"], self.url(""))
        self.assertTrue(sent.headers["Cookie"].startswith("mailform="))
        self.assertEqual(urllib.parse.parse_qsl(sent.body.decode(), encoding="cp932"),
                         [("name", NAME), ("mail", MAIL), ("body", BODY), ("send", "送信する")])
        self.assertEqual(self.box.calls("esewww"), [("esewww", [
            "esewww.exe", "file:///__BODY__", "-R__HEAD__", "-B" + self.url("/mail/thanks.html")])])
        # The form files are the last page's: the completion page has none.
        self.assertEqual(self.form_files(), [])

    def test_back_to_the_input_page_and_on_as_often_as_the_site_asks(self):
        # 戻る (the first button, Enter alone) brings the input page again, its answers kept
        # by the site; the mail is changed there and the confirmation sent.
        other = "taro@example.jp"
        answers = (INPUT + SEND + FILL_IN + "\n" + SEND + FILL_IN + "\n" + other + "\n\n" +
                   SEND + FILL_IN + PRESS_SEND + SEND)
        r = self.run_mail(answers)
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        self.assertEqual(self.site.mails, [{"name": NAME, "mail": other, "body": BODY}])
        self.assertEqual([target for _, target in self.requests()],
                         ["/mail/index.html", "/mail/cgi/confirm.cgi", "/mail/cgi/send.cgi",
                          "/mail/cgi/confirm.cgi", "/mail/cgi/send.cgi", "/mail/thanks.html"])
        self.assertEqual(r.stdout.count(question(1)), 2)
        self.assertEqual(r.stdout.count(question(2)), 1)  # the input page's two forms

    def test_the_question_views_or_ends(self):
        # The viewer's exit status is the run's; 3 ends the run with 0 itself.
        self.box.fake("esewww", "sys.exit(42)")
        for answer, code, viewed in (("0\n", 42, True), ("\n", 42, True), ("", 42, True),
                                     ("2\n3\n", 0, False), ("3\n", 0, False)):
            with self.subTest(answer=answer):
                for name in os.listdir(self.box.dir):
                    if name.startswith("__") or name.startswith("tmp_"):
                        os.remove(self.box.file(name))
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                self.server.clear()
                r = self.run_mail(INPUT + SEND + answer)
                self.assertEqual((r.returncode, r.stderr), (code, b""), r)
                self.assertEqual(len(self.server.requests), 2)  # nothing sent after it
                self.assertEqual(r.stdout.count(question(1)), 2 if answer == "2\n3\n" else 1)
                viewer = [("esewww", ["esewww.exe", "file:///__BODY__", "-R__HEAD__",
                                      "-B" + self.url("/mail/cgi/confirm.cgi")])]
                self.assertEqual(self.box.calls("esewww"), viewer if viewed else [])
                # The answer's files stay; the request's went after the send.
                for name in ("__HEAD__", "__BODY__", "__URL___"):
                    self.assertTrue(self.box.exists(name), name)
                self.assertFalse(self.box.exists("__ORDER_"))
                self.assertEqual(self.box.read("__URL___"),
                                 self.url("/mail/cgi/confirm.cgi").encode())
                # The form files are the confirmation's own: the input page's second form's
                # are gone.
                self.assertEqual(self.form_files(), ["tmp_dA.$$$", "tmp_iA.$$$"])

    def test_saving_saves_the_steps_own_request(self):
        r = self.run_mail(INPUT + SEND + FILL_IN + PRESS_SEND + "1\nsaved\n")
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        self.assertEqual(self.site.mails, [])
        order = self.box.read("saved")
        self.assertIn(b"URI: " + self.url("/mail/cgi/send.cgi").encode() + b"\r\n", order)
        self.assertIn(b"Referer: " + self.url("/mail/cgi/confirm.cgi").encode() + b"\r\n", order)
        self.assertIn(b"mailform", self.box.read("saved.jar"))
        # Sent later, it is the mail: the session's cookie went with it.
        r = self.box.run(["@saved"], env=self.env(), program=HTTPGET)
        self.assertEqual(r.returncode, 0, r)
        self.assertEqual(self.site.mails, [{"name": NAME, "mail": MAIL, "body": BODY}])

    def test_each_steps_code_is_found_anew(self):
        # The answer's code by its byte order mark, its own HTTP header, its meta tag, or the
        # question with nkf's guess of the answer as its default: nothing of the page before
        # holds for it. Its form's hidden value goes back in the answer's code.
        first = ('{meta}<p>お問い合わせの内容をご記入のうえ、次へお進みください。</p>'
                 '<form action="/code/answer.cgi" method=post>'
                 '<input name=t><input type=submit name=go value="次へ"></form>')
        answer = ('{meta}<p>ご記入いただいた内容をご確認ください。よろしければ送信します。</p>'
                  '<form action="/echo" method=post><input type=hidden name=h '
                  'value="隠し値の日本語です"><input name=u></form>')
        sjis_meta = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
        bom = "\ufeff"
        cases = (  # (first page: type, meta, codec), (answer: the same), asked, answer codec
            (("text/html; charset=UTF-8", "", "utf-8"), ("text/html", sjis_meta, "cp932"), 0),
            (("text/html", sjis_meta, "cp932"), ("text/html; charset=EUC-JP", "", "euc_jp"), 0),
            (("text/html; charset=EUC-JP", "", "euc_jp"),
             ("text/html; charset=Shift_JIS", bom, "utf-8"), 0),
            (("text/html", "", "cp932"), ("text/html", "", "euc_jp"), 2))
        for (type1, meta1, codec1), (type2, meta2, codec2), asked in cases:
            with self.subTest(first=type1 + meta1, answer=type2 + meta2 + codec2):
                self.server.add_route("/code/form.html", first.format(meta=meta1).encode(codec1),
                                      type1)
                self.server.add_route("/code/answer.cgi",
                                      answer.format(meta=meta2).encode(codec2), type2)
                self.server.clear()
                question_keys = "\n" if asked else ""  # the guess, by Enter alone
                r = self.box.run([self.url("/code/form.html")], env=self.env(),
                                 stdin=question_keys + "a\n" + SEND + FILL_IN + question_keys +
                                 "b\n" + SEND)
                self.assertEqual((r.returncode, r.stderr), (0, b""), r)
                self.assertEqual(r.stdout.count("使用する漢字コードは".encode("cp932")), asked)
                sent = self.server.requests[-1]
                self.assertEqual(sent.target, b"/echo")
                self.assertEqual(urllib.parse.parse_qsl(sent.body.decode(), encoding=codec2),
                                 [("h", "隠し値の日本語です"), ("u", "b")])

    def test_the_viewer_points_the_answers_links_at_the_site(self):
        # The real esewww and w3m, dumping through the pipe with their list of links (the
        # user's own w3m setting): a relative link of the answer goes to the site.
        os.remove(os.path.join(self.box.bin, "esewww"))
        os.mkdir(self.box.file(".w3m"))
        self.box.write(".w3m/config", b"display_link_number 1\n")
        for answers, link in ((INPUT + SEND + "0\n", self.url("/mail/index.html")),
                              (INPUT + SEND + FILL_IN + PRESS_SEND + SEND,
                               self.url("/mail/index.html"))):
            with self.subTest(answers=answers):
                r = self.run_mail(answers)
                self.assertEqual((r.returncode, r.stderr), (0, b""), r)
                listed = re.findall(rb"^\[\d+\] (\S+)$", r.stdout, re.M)
                self.assertEqual(listed, [link.encode()])


    def step_pairs(self, first, answer, keys, codec="cp932"):
        """Sends the form of the page `first` (Shift_JIS, its action /step/answer.cgi), whose
        answer is the page `answer` (Shift_JIS by its meta tag; its form's action /echo), and
        fills in the answer's form with `keys`: the pairs /echo received, in order."""
        meta = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
        self.server.add_route("/step/form.html", (meta + first).encode("cp932"))
        self.server.add_route("/step/answer.cgi", (meta + answer).encode("cp932"))
        self.server.clear()
        r = self.box.run([self.url("/step/form.html")], env=self.env(), stdin=keys)
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        sent = self.server.requests[-1]
        self.assertEqual(sent.target, b"/echo", r)
        return urllib.parse.parse_qsl(sent.body.decode(), keep_blank_values=True,
                                      encoding=codec)

    def test_a_step_offers_no_control_of_the_step_before(self):
        # A field that names its form from outside it belongs to that page only: the answer's
        # form of the same id gets its own such fields, or none, never the first page's.
        first = ('<form id=f action="/step/answer.cgi" method=post><input name=t></form>'
                 '<input name=outside form=f value="一つ目">')
        answer = ('<form id=f action="/echo" method=post><input type=hidden name=h value="確認">'
                  '<input type=submit name=go value="送信する"></form>{after}')
        for after, pairs, files in (
                ("", [("h", "確認"), ("go", "送信する")],
                 ["tmp_dA.$$$", "tmp_iA.$$$"]),
                ('<input type=hidden name=own form=f value="二つ目">',
                 [("h", "確認"), ("go", "送信する"), ("own", "二つ目")],
                 ["tmp_d0.$$$", "tmp_dA.$$$", "tmp_i0.$$$", "tmp_iA.$$$"])):
            with self.subTest(after=after):
                self.assertEqual(
                    self.step_pairs(first, answer.format(after=after), "a\n\n" + SEND + FILL_IN +
                                    SEND), pairs)
                self.assertEqual(self.form_files(), files)

    def test_a_confirmations_enter_presses_its_first_button(self):
        # Whatever the buttons are, Enter at the question which to press presses the first in
        # tree order; its pair stands where it stands among the hidden fields.
        first = '<form action="/step/answer.cgi" method=post><input name=t></form>'
        answer = ('<form action="/echo" method=post><input type=hidden name=a value="一">'
                  '{buttons}<input type=hidden name=z value="二"></form>')
        for buttons, keys, pressed in (
                ('<input type=submit name=back value="戻る">'
                 '<input type=submit name=send value="送信する">', "\n", [("back", "戻る")]),
                ('<button name=back value=b>戻る</button><button name=send value=s>送信する'
                 '</button>', "\n", [("back", "b")]),
                ('<button name=back value=b>戻る</button><button name=send value=s>送信する'
                 '</button>', "1\n\n", [("send", "s")]),
                ('<input type=image name=back src=b.png alt="戻る">'
                 '<input type=submit name=send value="送信する">', "\n",
                 [("back.x", "0"), ("back.y", "0")]),
                ('<button type=button name=help>?</button><button type=reset>消去</button>'
                 '<input type=submit name=send value="送信する">', "", [("send", "送信する")])):
            with self.subTest(buttons=buttons, keys=keys):
                pairs = self.step_pairs(first, answer.format(buttons=buttons),
                                        "a\n" + SEND + FILL_IN + keys + SEND)
                self.assertEqual(pairs, [("a", "一")] + pressed + [("z", "二")])

    def test_the_answers_form_goes_in_its_accept_charset(self):
        # A step's form goes in its accept-charset when vorna knows it, else in its page's
        # code; the code of the step before holds for no later step.
        first = '<form action="/step/answer.cgi" method=post {charset}><input name=t></form>'
        answer = ('<form action="/echo" method=post {charset}>'
                  '<input type=hidden name=h value="確認の日本語"></form>')
        for first_charset, answer_charset, codec in (
                ('accept-charset="EUC-JP"', "", "cp932"),
                ("", 'accept-charset="UTF-8"', "utf-8"),
                ('accept-charset="UTF-8"', 'accept-charset="EUC-JP"', "euc_jp")):
            with self.subTest(first=first_charset, answer=answer_charset):
                pairs = self.step_pairs(first.format(charset=first_charset),
                                        answer.format(charset=answer_charset),
                                        "a\n" + SEND + FILL_IN + SEND, codec)
                self.assertEqual(pairs, [("h", "確認の日本語")])

    def utf8_steps(self, first_type, answer, answer_type, keys, env=None, pty=None):
        """Sends the form of a first page in `first_type` (UTF-8, or Shift_JIS by a meta tag),
        whose answer is `answer` (bytes) in `answer_type`, and goes on with the answer's form
        by `keys` (through a pipe, or the steps `pty` on a terminal): the request /echo
        received, and the run."""
        first = '<form action="/u8/answer.cgi" method=post><input name=t></form>'
        if "UTF-8" in first_type:
            first = first.encode("utf-8")
        else:
            first = ('<meta charset="Shift_JIS">' + first).encode("cp932")
        self.server.add_route("/u8/form.html", first, first_type)
        self.server.add_route("/u8/answer.cgi", answer, answer_type)
        self.server.clear()
        if pty is None:
            r = self.box.run([self.url("/u8/form.html")], env=self.env(env), stdin=keys)
        else:
            r, _, _ = self.box.run_pty([self.url("/u8/form.html")], pty, env=self.env(env))
        self.assertEqual(r.returncode, 0, r)
        sent = self.server.requests[-1]
        self.assertEqual(sent.target, b"/echo", r)
        return sent, r

    # A confirmation page's values that a Shift-JIS detour loses or changes.
    UTF8_VALUE = "Caf\u00e9 \uff5e \U0001F600"
    UTF8_ANSWER = ('<form action="/echo" method=post {charset}><input type=hidden name=h '
                   'value="{value}"><select name=s><option value="{value}" selected>{label}'
                   '<option value=b>b</select></form>')

    def utf8_answer(self, head="", charset=""):
        return (head + self.UTF8_ANSWER.format(charset=charset, value=self.UTF8_VALUE,
                                               label="Caf\u00e9\uff5e")).encode("utf-8")

    def test_a_utf8_answer_goes_on_in_utf8(self):
        # However the answer names UTF-8, after a UTF-8 page or a Shift-JIS one, its values
        # go back byte for byte, and nkf never converts it; a Shift-JIS answer after a UTF-8
        # page is converted again, and its values go in Shift-JIS.
        pairs = [("h", self.UTF8_VALUE), ("s", self.UTF8_VALUE)]
        utf8, sjis = "text/html; charset=UTF-8", "text/html"
        for first_type, answer, answer_type, converted in (
                (utf8, self.utf8_answer(), utf8, 0),
                (sjis, self.utf8_answer(), utf8, 1),
                (sjis, self.utf8_answer('<meta charset="utf-8">'), "text/html", 1),
                (sjis, b"\xef\xbb\xbf" + self.utf8_answer(), "text/html", 1)):
            with self.subTest(first=first_type, answer=answer[:24], type=answer_type):
                sent, _ = self.utf8_steps(first_type, answer, answer_type,
                                          "a\n" + SEND + FILL_IN + "\n" + SEND)
                self.assertEqual(sent.body, form_encode(pairs, "utf-8"))
                self.assertEqual(sum("-sO" in argv for _, argv in self.box.calls("nkf")),
                                 converted)
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
        answer = ('<meta charset="Shift_JIS"><form action="/echo" method=post>'
                  '<input type=hidden name=h value="\u78ba\u8a8d\uff5e"></form>')
        sent, _ = self.utf8_steps(utf8, answer.encode("cp932"), "text/html",
                                  "a\n" + SEND + FILL_IN + SEND)
        self.assertEqual(sent.body, form_encode([("h", "\u78ba\u8a8d\uff5e")], "cp932"))

    def test_a_utf8_answers_form_goes_in_its_accept_charset(self):
        # Shift-JIS asked for: what it lacks goes as a reference, the rest in Shift-JIS.
        sent, _ = self.utf8_steps("text/html; charset=UTF-8",
                                  self.utf8_answer(charset='accept-charset="Shift_JIS"'),
                                  "text/html; charset=UTF-8", "a\n" + SEND + FILL_IN + "\n" + SEND)
        value = "Caf&#233; \uff5e &#128512;"
        self.assertEqual(sent.body, form_encode([("h", value), ("s", value)], "cp932"))

    def test_a_utf8_answer_on_the_screen(self):
        # Through a pipe the question and the answer's form in Shift-JIS, with stand-ins for
        # what it lacks; on a UTF-8 terminal both in UTF-8, the page's characters as they are.
        pairs = form_encode([("h", self.UTF8_VALUE), ("s", self.UTF8_VALUE)], "utf-8")
        utf8 = "text/html; charset=UTF-8"
        sent, r = self.utf8_steps(utf8, self.utf8_answer(), utf8,
                                  "a\n" + SEND + FILL_IN + "\n" + SEND)
        self.assertEqual(sent.body, pairs)
        self.assertIn(question(1), r.stdout)
        self.assertIn(b"Caf&#233;" + "\uff5e".encode("cp932"), r.stdout)
        asked = question(1).decode("cp932").replace("\n", "\r\n").encode("utf-8")
        choice = "\uff08RETURN KEY for Default\uff09> ".encode("utf-8")
        sent, r = self.utf8_steps(utf8, self.utf8_answer(), utf8, None,
                                  env={"LC_ALL": "C.UTF-8", "TERM": "xterm"}, pty=[
                                      (None, at_prompt(1, "a\r")),
                                      (None, at_prompt(2, "0\r")),
                                      (None, at_prompt(3, "1\r")),
                                      (choice, b"\r"),
                                      (None, at_prompt(4, "0\r"))])
        self.assertIn(asked, r.stdout)
        self.assertIn("\u3010Caf\u00e9\uff5e\u3011".encode("utf-8"), r.stdout)
        self.assertEqual(sent.body, pairs)

    def test_the_question_on_a_terminal(self):
        # Enter twice at the menu: the first sends, the second must not answer the question
        # after the send, which would leave the answer's forms for the viewer. The line
        # editor reads the answer as it reads the menu's: no key's sequence becomes text.
        meta = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">'
        self.server.add_route("/ahead/form.html", (
            meta + '<form action="/ahead/confirm.cgi" method=post><input name=t></form>'
        ).encode("cp932"))
        self.server.add_route("/ahead/confirm.cgi", (
            meta + '<form action="/echo" method=post><input type=hidden name=h value=1>'
            '<input type=submit value="送信する"></form>').encode("cp932"))
        prompt, menu = "入力をどうぞ>".encode("cp932"), "選択>".encode("cp932")

        def send_again(session):
            # The answer's form has nothing to ask: its menu, once its editor reads (the fourth
            # prompt to turn bracketed paste on), since keys typed before it are dropped.
            session.wait_count(b"\x1b[?2004h", 4)
            session.type(b"0\r")
        # "3", Left, "1", Delete: the line "1".
        for term, keys, then, targets in (
                ({"TERM": "xterm"}, b"3\x1b[D1\x1b[3~\r", [(None, send_again)],
                 [b"/ahead/form.html", b"/ahead/confirm.cgi", b"/echo"]),
                ({}, b"3\r", [], [b"/ahead/form.html", b"/ahead/confirm.cgi"])):
            with self.subTest(term=term):
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                self.server.clear()
                r, before, after = self.box.run_pty([self.url("/ahead/form.html")], [
                    (prompt, b"a\r"),
                    (menu, b"0\r\r"),
                    (question(1).replace(b"\n", b"\r\n"), keys)] + then, env=self.env(term))
                self.assertEqual(r.returncode, 0, r)
                self.assertEqual([sent.target for sent in self.server.requests], targets)
                if then:
                    self.assertEqual(self.server.requests[-1].body, b"h=1")
                # Viewed only after the last send: the stray Enter chose nothing.
                self.assertEqual(len(self.box.calls("esewww")), 1 if then else 0)
                self.assertEqual(before, after)


class Wizard(AppSiteTest):
    """Django's form wizard (formtools' SessionWizardView): the name on the first step, the
    mail and a comment on the second, the first step's answer kept in the session until the
    second is sent. Its pages are UTF-8 by their HTTP header; each step's answer is the next
    step's page at the wizard's URL."""

    site = None
    NAME, MAIL, COMMENT = "山田 花子", "hanako@example.jp", "よろしくお願いします"

    kind = "django"
    start = staticmethod(app_servers.django_site)

    def env(self):
        return super().env({"SSL_CERT_FILE": test_ca().ca_file})

    def assertDone(self, r, scheme):
        """The final step was received with every earlier answer; each step's page named its
        code in its HTTP header, so none was asked."""
        self.assertEqual(r.returncode, 0, r)
        fields = [("comment", self.COMMENT), ("mail", self.MAIL), ("name", self.NAME)]
        self.assertEqual(self.box.read("__BODY__").decode(), "accepted: %r" % fields)
        self.assertEqual(r.stdout.count(b"Character Set [UTF8]"), 2)
        self.assertNotIn("漢字コード".encode("cp932"), r.stdout)
        self.assertIn(form_line("POST", self.site.url(scheme, "/wizard/")), r.stdout)
        self.assertEqual(r.stdout.count(question(1)), 1)

    def test_the_last_step_gets_every_answer_through_a_pipe(self):
        for scheme in ("http", "https"):
            with self.subTest(scheme):
                answers = (self.NAME + "\n" + SEND + FILL_IN + self.MAIL + "\n" + self.COMMENT +
                           "\n" + SEND)
                r = self.box.run([self.site.url(scheme, "/wizard/")], stdin=answers,
                                 env=self.env())
                self.assertDone(r, scheme)

    def test_the_last_step_gets_every_answer_on_a_terminal(self):
        prompt, menu = "入力をどうぞ>".encode("cp932"), "選択>".encode("cp932")

        def after(needle, count, keys):
            def step(session):
                session.wait_count(needle.replace(b"\n", b"\r\n"), count)
                session.type(keys.encode("cp932"))
            return (None, step)
        script = [after(prompt, 2, self.NAME + "\r"), after(menu, 1, "0\r"),
                  after(question(1), 1, "1\r"), after(prompt, 4, self.MAIL + "\r"),
                  after(prompt, 6, self.COMMENT + "\r"), after(menu, 3, "0\r")]
        r, before, after_run = self.box.run_pty([self.site.url("https", "/wizard/")], script,
                                                env=self.env())
        r.stdout = r.stdout.replace(b"\r\n", b"\n")
        self.assertDone(r, "https")
        self.assertEqual(before, after_run)  # the terminal as it was


if __name__ == "__main__":
    main()
