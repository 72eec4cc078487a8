"""A form's enctype and the page's code as the real vorna sends them to a local server, with
the real nkf and the project's httpget: multipart/form-data byte for byte as browsers build
it and as Python's email parser reads it, text/plain, unknown enctypes as urlencoded; and the
page's code taken from its byte order mark, then its HTTP header, then its meta tag, a form's
accept-charset naming its request's code, the kanji-code question asked only when none of
them names one."""

import email.parser
import email.policy
import os
import re
import unittest

from harness import form_encode, main
from served_forms import ServedFormTest

ASK_KANJI_CODE = "-- 使用する漢字コードは？ --".encode("cp932")

# Typed: the comment, Enter for the text area's default; the select's second item.
PAGE = """<html><head>{meta}</head><body>
<form action="/echo" method="{method}" enctype="{enctype}">
<input type=hidden name="hidden &quot;quoted&quot;" value="隠し値">
ご意見 <input name=comment>
<textarea name=note>一行目
二行目</textarea>
<select name=city><option value="東京">東京<option value="大阪">大阪</select>
<input type=submit name=go value="送信">
</form></body></html>"""
ANSWERS = "こんにちは 世界\n\n1\n\n0\n"
# A text area's line ends go as CR LF, as browsers send them.
PAIRS = [('hidden "quoted"', "隠し値"), ("comment", "こんにちは 世界"),
         ("note", "一行目\r\n二行目"), ("city", "大阪"), ("go", "送信")]


class Encodings(ServedFormTest):
    def send(self, page, content_type, answers=ANSWERS):
        self.server.add_route("/form.html", page, content_type)
        r = self.box.run([self.server.url("/form.html")], stdin=answers, env=self.env())
        self.assertEqual((r.returncode, r.stderr), (0, b""), r)
        return r, self.server.requests[-1]

    def page(self, codec, method="post", enctype="multipart/form-data", meta=""):
        return PAGE.format(meta=meta, method=method, enctype=enctype).encode(codec)

    def test_multipart_byte_for_byte_in_the_pages_code(self):
        for charset, codec in (("Shift_JIS", "cp932"), ("EUC-JP", "euc_jp"),
                               ("UTF-8", "utf-8")):
            with self.subTest(charset=charset):
                _, sent = self.send(self.page(codec), "text/html; charset=" + charset)
                content_type = sent.headers["Content-Type"]
                boundary = re.fullmatch(r"multipart/form-data; boundary=(-{4}vornaFormBoundary"
                                        r"[A-Za-z0-9]{16})", content_type).group(1).encode()
                expected = b"".join(
                    b"--" + boundary + b"\r\nContent-Disposition: form-data; name=\"" +
                    name.encode(codec).replace(b'"', b"%22") + b"\"\r\n\r\n" +
                    value.encode(codec) + b"\r\n"
                    for name, value in PAIRS) + b"--" + boundary + b"--\r\n"
                self.assertEqual(sent.body, expected)
                self.assertEqual(sent.headers["Content-Length"], str(len(expected)))
                # What a server's parser makes of it: each part, its name and its bytes.
                message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                    b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + sent.body)
                parts = [(part.get_param("name", header="content-disposition"),
                          part.get_payload(decode=True)) for part in message.iter_parts()]
                self.assertEqual(parts, [(name.replace('"', "%22"), value.encode(codec))
                                         for name, value in PAIRS])

    def test_text_plain_and_unknown_enctypes(self):
        text_plain = b"".join(n.encode("cp932") + b"=" + v.encode("cp932") + b"\r\n"
                              for n, v in PAIRS)
        urlencoded = form_encode(PAIRS, "cp932")
        cases = [
            # (enctype, method, Content-Type sent, body sent)
            ("text/plain", "post", "text/plain", text_plain),
            ("TEXT/Plain", "post", "text/plain", text_plain),
            ("application/json", "post", "application/x-www-form-urlencoded", urlencoded),
            ("", "post", "application/x-www-form-urlencoded", urlencoded),
            # The whole value counts, as in browsers: not its first letter, nor with a blank.
            ("text/html", "post", "application/x-www-form-urlencoded", urlencoded),
            ("multipart/mixed", "post", "application/x-www-form-urlencoded", urlencoded),
            ("text/plain ", "post", "application/x-www-form-urlencoded", urlencoded),
            ("multipart/form-data", "get", None, b""),  # a GET sends its query, nothing else
        ]
        for enctype, method, content_type, body in cases:
            with self.subTest(enctype=enctype, method=method):
                _, sent = self.send(self.page("cp932", method, enctype),
                                    "text/html; charset=Shift_JIS")
                self.assertEqual(sent.headers["Content-Type"], content_type)
                self.assertEqual(sent.body, body)
                if method == "get":
                    self.assertEqual(sent.query, form_encode(PAIRS, "cp932"))

    def test_the_pages_code_by_mark_then_header_then_meta(self):
        meta = '<meta charset="{}">'
        cases = [
            # (page bytes' codec, BOM, header charset, meta charset, code shown, asked)
            ("utf-8", True, "EUC-JP", "Shift_JIS", b"UTF8", False),
            ("euc_jp", False, "EUC-JP", "Shift_JIS", b"EUC ", False),
            ("cp932", False, "x-sjis", "utf-8", b"SJIS", False),
            ("euc_jp", False, "iso-8859-1", "EUC-JP", b"EUC ", False),  # unknown: the meta's
            ("cp932", False, None, "Shift_JIS", b"SJIS", False),
            ("utf-8", False, None, None, b"????", True),
            ("utf-8", False, "windows-1252", None, b"????", True),
        ]
        for codec, bom, header, meta_charset, shown, asked in cases:
            with self.subTest(header=header, meta=meta_charset, bom=bom):
                self.server.clear()
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                page = self.page(codec, meta=meta.format(meta_charset) if meta_charset else "")
                if bom:
                    page = b"\xef\xbb\xbf" + page
                content_type = "text/html" + ("; charset=" + header if header else "")
                answers = ("\n" if asked else "") + ANSWERS  # the question: nkf's guess
                r, sent = self.send(page, content_type, answers)
                self.assertIn(b"Character Set [" + shown + b"]\n", r.stdout)
                self.assertEqual(ASK_KANJI_CODE in r.stdout, asked)
                # nkf reads the whole page to guess its code: only for the question's default.
                guesses = [argv for _, argv in self.box.calls("nkf") if "--guess" in argv]
                self.assertEqual(guesses, [["nkf.exe", "--guess", "tmp_url.$$$"]] if asked else [])
                self.assertIn(b"name=\"comment\"\r\n\r\n" + PAIRS[1][1].encode(codec) + b"\r\n",
                              sent.body)

    def test_every_body_keeps_the_pairs_where_their_controls_stand(self):
        # A radio group left unchecked sends nothing, and the pressed button, an image button
        # (NAME.x and NAME.y, or x and y without a name) or another, sends its pairs where it
        # stands; nothing of the buttons not pressed, in every enctype.
        page = ('<meta charset="Shift_JIS"><form action="/echo" method=post enctype="{}">'
                '<input type=hidden name=a value=1>'
                '<input type=radio name=r value=x>X <input type=radio name=r value=y>Y '
                '<input type=image {}alt=Go><input name=t>'
                '<button name=b value=B>Press</button><input type=hidden name=z value=9>'
                '</form>')
        cases = [
            # (the image button's name attribute, the button chosen, the pairs)
            ("name=img ", "\n", [("a", "1"), ("img.x", "0"), ("img.y", "0"), ("t", "typed"),
                                 ("z", "9")]),
            ("", "\n", [("a", "1"), ("x", "0"), ("y", "0"), ("t", "typed"), ("z", "9")]),
            ("name=img ", "1\n\n", [("a", "1"), ("t", "typed"), ("b", "B"), ("z", "9")]),
        ]
        for enctype in ("multipart/form-data", "text/plain", ""):
            for image_name, button, pairs in cases:
                with self.subTest(enctype=enctype, image=image_name, button=button):
                    self.server.clear()
                    _, sent = self.send(page.format(enctype, image_name).encode("cp932"),
                                        "text/html; charset=Shift_JIS",
                                        "\ntyped\n" + button + "0\n")
                    content_type = sent.headers["Content-Type"]
                    if enctype == "multipart/form-data":
                        boundary = content_type.partition("boundary=")[2].encode()
                        expected = b"".join(
                            b"--" + boundary + b"\r\nContent-Disposition: form-data; name=\"" +
                            n.encode() + b"\"\r\n\r\n" + v.encode() + b"\r\n"
                            for n, v in pairs) + b"--" + boundary + b"--\r\n"
                    elif enctype == "text/plain":
                        expected = b"".join(n.encode() + b"=" + v.encode() + b"\r\n"
                                            for n, v in pairs)
                    else:
                        expected = form_encode(pairs, "cp932")
                    self.assertEqual(sent.body, expected)

    def test_a_known_accept_charset_is_the_requests_code_and_needs_no_question(self):
        # The page's code comes as before (mark, header, meta); a form's accept-charset that
        # names a code vorna knows is its request's code, shown on its header line, and no
        # question is asked for it (nor is the page's code guessed); one of no known code
        # leaves the page's code, or the question, as they were.
        form = ('<form action="/echo" method=post accept-charset="{}">'
                '<input type=hidden name=h value="日本"><input name=q></form>')
        cases = [
            # (page bytes' codec, BOM, header charset, meta charset, accept-charset, code
            # shown, asked, the request's codec)
            ("utf-8", False, None, None, "UTF-8", b"UTF8", False, "utf-8"),
            ("cp932", False, None, None, "x-sjis, utf-8", b"SJIS", False, "cp932"),
            ("euc_jp", False, "EUC-JP", None, "Shift_JIS", b"SJIS", False, "cp932"),
            ("utf-8", True, "Shift_JIS", None, "euc-jp", b"EUC ", False, "euc_jp"),
            ("cp932", False, None, "Shift_JIS", "ISO-2022-JP", b"JIS ", False, "iso2022_jp"),
            ("euc_jp", False, "EUC-JP", None, "iso-8859-1", b"EUC ", False, "euc_jp"),
            ("utf-8", False, None, None, "iso-8859-1", b"????", True, "utf-8"),
        ]
        for codec, bom, header, meta_charset, accept, shown, asked, sent_codec in cases:
            with self.subTest(header=header, meta=meta_charset, bom=bom, accept=accept):
                self.server.clear()
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                meta = '<meta charset="%s">' % meta_charset if meta_charset else ""
                page = (meta + form.format(accept)).encode(codec)
                if bom:
                    page = b"\xef\xbb\xbf" + page
                content_type = "text/html" + ("; charset=" + header if header else "")
                answers = ("\n" if asked else "") + "x\n0\n"  # the question: nkf's guess
                r, sent = self.send(page, content_type, answers)
                self.assertIn(b"Character Set [" + shown + b"]\n", r.stdout)
                self.assertEqual(ASK_KANJI_CODE in r.stdout, asked)
                guesses = [argv for _, argv in self.box.calls("nkf") if "--guess" in argv]
                self.assertEqual(guesses, [["nkf.exe", "--guess", "tmp_url.$$$"]] if asked else [])
                self.assertEqual(sent.body, form_encode([("h", "日本"), ("q", "x")], sent_codec))

    def test_a_local_page_with_a_byte_order_mark(self):
        self.box.write("page.htm", b"\xef\xbb\xbf" + self.page("utf-8", "get", "",
                                                               '<meta charset="EUC-JP">'))
        r = self.box.run(["page.htm"], stdin=ANSWERS.replace("0\n", "1\norder\n"))
        self.assertEqual(r.returncode, 0, r)
        self.assertIn(b"Character Set [UTF8]\n", r.stdout)
        self.assertIn(b"?" + form_encode(PAIRS[:2], "utf-8") + b"&", self.box.read("order"))


if __name__ == "__main__":
    main()
