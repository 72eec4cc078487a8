"""Forms of real applications from Debian's packages, started on 127.0.0.1 (tests/apps,
app_servers.py), filled in and sent by the real vorna with the real nkf and the project's
httpget, over http and over https with the test CA: Django's CSRF-protected form, its admin
login and the admin index behind it, a multipart form on a Shift_JIS page, Flask-WTF's form,
and a PHP form whose token lives in the session. Each site accepts the form sent at once, and
the order saved and sent later by `httpget @NAME`."""

import os
import re

import app_servers
from harness import BUILD_DIR, main, order_bytes
from http_server import test_ca
from served_forms import AppSiteTest

HTTPGET = os.path.join(BUILD_DIR, "httpget")
ASK_KANJI_CODE = "-- 使用する漢字コードは？ --".encode("cp932")
SCHEMES = ("http", "https")


class SiteTest(AppSiteTest):
    """One site: `kind` for app_servers, `start` to run it; the tests of each site call
    send_form and send_later.  What the answer holds is read from __BODY__."""

    def env(self):
        return super().env({"SSL_CERT_FILE": test_ca().ca_file})

    def vorna(self, url, answers):
        r = self.box.run([url], stdin=answers, env=self.env())
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        return r

    def answer(self):
        """The status line and the body of the answer httpget stored."""
        return self.box.read("__HEAD__").partition(b"\r\n")[0], self.box.read("__BODY__")

    def send_form(self, scheme, path, answers):
        """Fills in the form at `path` with `answers` and sends it; returns vorna's output and
        the answer."""
        r = self.vorna(self.site.url(scheme, path), answers + "0\n")
        return r, self.answer()

    def send_later(self, scheme, path, answers):
        """Saves the form's order as "saved", sends it with httpget afterwards; the answer. An
        order saved before is removed first: saving over it would be asked about."""
        for name in ("__HEAD__", "__BODY__", "saved", "saved.bod", "saved.hed", "saved.jar"):
            if self.box.exists(name):
                os.remove(self.box.file(name))
        self.vorna(self.site.url(scheme, path), answers + "1\nsaved\n")
        self.assertFalse(self.box.exists("__BODY__"))  # saved, not sent
        r = self.box.run(["@saved"], env=self.env(), program=HTTPGET)
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        return self.answer()

    def assertNoQuestion(self, r, code_name):
        """The page's code came from its HTTP header: shown, and never asked."""
        self.assertIn(b"Character Set [" + code_name + b"]\n", r.stdout)
        self.assertNotIn(ASK_KANJI_CODE, r.stdout)


class Django(SiteTest):
    kind = "django"
    start = staticmethod(app_servers.django_site)

    def test_the_csrf_protected_form_is_accepted(self):
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, (status, body) = self.send_form(scheme, "/form/", "山田 花子\n")
                self.assertNoQuestion(r, b"UTF8")
                self.assertEqual((status, body), (b"HTTP/1.1 200 OK",
                                                  "accepted: 山田 花子".encode()))
                later = self.send_later(scheme, "/form/", "鈴木\n")
                self.assertEqual(later, (b"HTTP/1.1 200 OK", "accepted: 鈴木".encode()))

    def test_the_admin_login_leads_to_the_admin_index(self):
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, (status, body) = self.send_form(scheme, "/admin/login/?next=/admin/",
                                                   "admin\nadminpass\n")
                self.assertIn(b"[FORM TYPE:POST URL:" +
                              self.site.url(scheme, "/admin/login/?next=/admin/").encode(),
                              r.stdout)
                self.assertEqual(status, b"HTTP/1.1 200 OK")
                self.assertIn(b"Site administration", body)
                self.assertIn(b"Log out", body)
                status, body = self.send_later(scheme, "/admin/login/?next=/admin/",
                                               "admin\nadminpass\n")
                self.assertIn(b"Site administration", body)

    def test_a_wrong_password_stays_on_the_login_page(self):
        _, (status, body) = self.send_form("https", "/admin/login/?next=/admin/",
                                           "admin\nwrong\n")
        self.assertEqual(status, b"HTTP/1.1 200 OK")
        self.assertNotIn(b"Site administration", body)
        self.assertIn(b"Please enter the correct username and password", body)

    def test_a_choice_field_with_a_fullwidth_tilde_accepts_its_default(self):
        # The UTF-8 page is not converted, so the option's value goes back as Django wrote it.
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, (status, body) = self.send_form(scheme, "/times/", "\n鈴木\n")
                self.assertNoQuestion(r, b"UTF8")
                self.assertEqual((status, body.decode()),
                                 (b"HTTP/1.1 200 OK", "accepted: 13:00～15:00 鈴木"))

    def test_a_multipart_form_in_the_pages_code(self):
        # The page is Shift_JIS by its HTTP header alone; Django parses the parts in that code.
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, (status, body) = self.send_form(scheme, "/upload/", "ご意見です\n")
                self.assertNoQuestion(r, b"SJIS")
                fields = [("comment", "ご意見です"), ("go", "送る"), ("kind", "日本語の項目")]
                self.assertEqual((status, body.decode()),
                                 (b"HTTP/1.1 200 OK", "accepted: %r" % fields))


class FlaskWtf(SiteTest):
    kind = "flask"
    start = staticmethod(app_servers.flask_site)

    def test_the_wtf_form_is_accepted(self):
        # Its CSRF token is 91 bytes long, and goes whole.
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, answer = self.send_form(scheme, "/form", "山田\n")
                self.assertIn(b"Character Set [UTF8]\n", r.stdout)
                self.assertEqual(answer, (b"HTTP/1.1 200 OK", "accepted: 山田".encode()))
                later = self.send_later(scheme, "/form", "鈴木\n")
                self.assertEqual(later, (b"HTTP/1.1 200 OK", "accepted: 鈴木".encode()))


    def test_an_order_with_the_whole_token_is_accepted_with_its_cookies_and_referer(self):
        # The order as vorna writes it, by hand: the page's session cookie in its jar, and on
        # https the Referer, which Flask-WTF checks there.
        for scheme, referer, accepted in (("http", False, True), ("https", True, True),
                                          ("https", False, False)):
            with self.subTest(scheme=scheme, referer=referer):
                page = self.site.url(scheme, "/form")
                r = self.box.run([page, "page"], env=self.env(), program=HTTPGET)
                self.assertEqual(r.returncode, 0, r)
                token = re.search(rb'name="csrf_token" type="hidden" value="([^"]+)"',
                                  self.box.read("page")).group(1)
                self.box.write("o.jar", self.box.read("tmp_jar.$$$"))
                self.box.write("o.bod", b"csrf_token=" + token + b"&name=yamada")
                self.box.write("o.hed", b"Content-Type: application/x-www-form-urlencoded\r\n"
                               b"Origin: " + self.site.url(scheme, "").encode() + b"\r\n")
                self.box.write("o", order_bytes(b"POST", page.encode(), b"o", jar=True,
                                                referer=page.encode() if referer else None))
                r = self.box.run(["@o"], env=self.env(), program=HTTPGET)
                self.assertEqual(r.returncode, 0, r)
                status, body = self.answer()
                if accepted:
                    self.assertEqual((status, body), (b"HTTP/1.1 200 OK", b"accepted: yamada"))
                else:
                    self.assertEqual(status, b"HTTP/1.1 400 BAD REQUEST")
                    self.assertIn(b"referrer", body)


class PhpSession(SiteTest):
    kind = "php"
    start = staticmethod(app_servers.php_site)

    def test_the_session_form_is_accepted(self):
        for scheme in SCHEMES:
            with self.subTest(scheme):
                r, (status, body) = self.send_form(scheme, "/form.php", "山田\n")
                self.assertNoQuestion(r, b"EUC ")
                self.assertEqual((status, body), (b"HTTP/1.1 200 OK",
                                                  b"OK " + "山田".encode("euc_jp")))
                status, body = self.send_later(scheme, "/form.php", "鈴木\n")
                self.assertEqual(body, b"OK " + "鈴木".encode("euc_jp"))


if __name__ == "__main__":
    main()
