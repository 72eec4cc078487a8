"""The request a form sends, as a browser builds it, through the real program, the real nkf
and httpget, sent to a real local server: the pairs in the order of their controls, the
button pressed, the rules of each kind of control, the markup as a browser reads it and the
codes. Each case asserts the exact bytes the server received.

Each page was also submitted by headless Chromium (Enter in the first text field, or on the
default button of a form without one; every other control left as the page has it): the pairs
it sent, decoded, are the pairs each case expects, for every case marked CHROMIUM below. The
cases not so marked are choices a user makes at a prompt, which a browser left alone does not.
"""

import unittest

from harness import form_encode, main
from served_forms import ServedFormTest

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
SEND = "0\n"  # the submission menu's send choice
POST = '<form action="/echo" method=post>'


class EntryList(ServedFormTest):
    def sent(self, page, answers, path="/page.htm", content_type="text/html; charset=Shift_JIS"):
        """The one request the form sent, the page being `page` (bytes) at `path`; every
        form is offered (-e), so that forms without a text field are asked too."""
        self.server.clear()
        self.server.add_route(path, page, content_type)
        r = self.box.run(["-e", self.server.url(path)], stdin=answers + SEND, env=self.env(),
                         timeout=120)
        self.assertEqual(r.returncode, 0, r)
        requests = self.server.requests
        self.assertEqual(len(requests), 2, [q.target[:80] for q in requests])
        return requests[1]

    def check(self, cases):
        """Cases of (what, form markup after the start tag, typed answers, the pairs)."""
        for what, markup, answers, pairs in cases:
            with self.subTest(what):
                request = self.sent((SJIS_META + POST + markup + "</form>").encode("cp932"),
                                    answers)
                self.assertEqual((request.method, request.path), ("POST", b"/echo"))
                self.assertEqual(request.body, form_encode(pairs, "cp932"))

    def test_pairs_stand_where_their_controls_stand(self):
        self.check([
            # CHROMIUM
            ("radio, select and button among hidden fields",
             "<input type=radio name=r value=a checked><input type=hidden name=h value=1>"
             "<select name=s><option>x</select><input type=hidden name=k value=2>"
             "<input type=submit name=go value=Go><input type=hidden name=z value=3>",
             "\n\n", [("r", "a"), ("h", "1"), ("s", "x"), ("k", "2"), ("go", "Go"), ("z", "3")]),
            # CHROMIUM
            ("checkboxes of one name apart",
             "<input type=checkbox name=c value=1 checked><input type=hidden name=h value=x>"
             "<input type=checkbox name=c value=2 checked><input name=t>",
             "\nt\n", [("c", "1"), ("h", "x"), ("c", "2"), ("t", "t")]),
            ("a button chosen at the end stands where it stands",
             "<input type=submit name=a value=A><input name=q><input type=submit name=b value=B>"
             "<input type=hidden name=h value=1>",
             "x\n1\n\n", [("q", "x"), ("b", "B"), ("h", "1")]),
        ])

    def test_submit_buttons(self):
        self.check([
            # CHROMIUM
            ("an image button", "<input name=q><input type=image name=go src=go.gif alt=Go>",
             "x\n", [("q", "x"), ("go.x", "0"), ("go.y", "0")]),
            # CHROMIUM
            ("an image button without a name", "<input name=q><input type=image src=go.gif>",
             "x\n", [("q", "x"), ("x", "0"), ("y", "0")]),
            # CHROMIUM
            ("a button element", "<input name=q><button name=b value=1>Send <b>now</b></button>",
             "x\n", [("q", "x"), ("b", "1")]),
            # CHROMIUM
            ("a button element without a value", "<input name=q><button name=b>Send</button>",
             "x\n", [("q", "x"), ("b", "")]),
            # CHROMIUM
            ("a button of an unknown type submits",
             "<input name=q><button type=menu name=b value=m>M</button>", "x\n",
             [("q", "x"), ("b", "m")]),
            # CHROMIUM
            ("Enter presses the first of several",
             "<input type=submit name=a value=A><input name=q><input type=submit name=b value=B>",
             "x\n\n", [("a", "A"), ("q", "x")]),
            # CHROMIUM
            ("the first is a nameless one, which sends nothing",
             "<input name=q><input type=submit value=Go><input type=submit name=b value=B>",
             "x\n\n", [("q", "x")]),
            ("another chosen: an image button",
             "<input name=q><input type=submit name=a value=A><input type=image name=i alt=I>",
             "x\n1\n\n", [("q", "x"), ("i.x", "0"), ("i.y", "0")]),
            # CHROMIUM
            ("reset and plain buttons are none",
             "<button type=button name=n>N</button><input name=q><button type=reset>R</button>"
             "<input type=reset name=r><input type=button name=p value=P>"
             "<input type=submit name=s value=S>",
             "x\n", [("q", "x"), ("s", "S")]),
        ])

    def test_disabled_controls_are_neither_asked_nor_sent(self):
        self.check([
            # CHROMIUM
            ("the control itself",
             "<input name=q><input name=d value=1 disabled><input type=hidden name=h value=2 "
             "disabled><input type=checkbox name=c checked disabled><textarea name=m disabled>"
             "x</textarea><select name=s disabled><option>a</select>",
             "x\n", [("q", "x")]),
            # CHROMIUM
            ("a fieldset, but its first legend",
             "<input name=q><fieldset disabled><legend><input type=hidden name=l value=1>"
             "</legend><input type=hidden name=f value=2><fieldset><input name=g></fieldset>"
             "</fieldset><input type=hidden name=after value=3>",
             "x\n", [("q", "x"), ("l", "1"), ("after", "3")]),
            # CHROMIUM
            ("options and optgroups",
             "<input name=q><select name=s><option disabled>a<option>b</select>"
             "<select name=o><optgroup label=G disabled><option>c</optgroup><option>d</select>",
             "x\n\n\n", [("q", "x"), ("s", "b"), ("o", "d")]),
            # CHROMIUM
            ("a disabled default button: Enter presses none",
             "<input name=q><input type=submit name=a value=A disabled>"
             "<input type=submit name=b value=B>",
             "x\n\n", [("q", "x")]),
            ("a disabled default button: another chosen",
             "<input name=q><input type=submit name=a value=A disabled>"
             "<input type=submit name=b value=B>",
             "x\n0\n\n", [("q", "x"), ("b", "B")]),
        ])

    def test_selects(self):
        self.check([
            # CHROMIUM
            ("the last option selected", "<select name=s><option selected>a<option selected>b"
             "</select><input name=q>", "\nx\n", [("s", "b"), ("q", "x")]),
            # CHROMIUM
            ("none selected: the first not disabled",
             "<select name=s><option disabled>a<option>b<option>c</select><input name=q>",
             "\nx\n", [("s", "b"), ("q", "x")]),
            # CHROMIUM
            ("a selected option that is disabled sends nothing",
             "<select name=s><option>a<option selected disabled>b</select><input name=q>",
             "\nx\n", [("q", "x")]),
            # CHROMIUM
            ("a list box with nothing selected sends nothing",
             "<select name=s size=5><option>a<option>b</select><input name=q>",
             "\nx\n", [("q", "x")]),
            # CHROMIUM
            ("a list box sends what is selected",
             "<select name=s size=3><option>a<option selected>b</select><input name=q>",
             "\nx\n", [("s", "b"), ("q", "x")]),
            # CHROMIUM
            ("a multiple select every selected option",
             "<select name=m multiple><option selected>a<option>b<option selected>c</select>"
             "<input name=q>", "\nx\n", [("m", "a"), ("m", "c"), ("q", "x")]),
            # CHROMIUM
            ("an option's text, blanks stripped and collapsed",
             "<select name=s><option>\n   Two \n\t words  </option></select><input name=q>",
             "\nx\n", [("s", "Two words"), ("q", "x")]),
            ("an option chosen in a list box",
             "<select name=s size=4><option>a<option>b</select><input name=q>",
             "1\n\nx\n", [("s", "b"), ("q", "x")]),
        ])

    def test_radio_buttons_and_checkboxes(self):
        self.check([
            # CHROMIUM
            ("of two checked the last", "<input type=radio name=r value=1 checked>"
             "<input type=radio name=r value=2 checked><input name=q>", "\nx\n",
             [("r", "2"), ("q", "x")]),
            # CHROMIUM
            ("none checked: Enter leaves the group so",
             "<input type=radio name=r value=1><input type=radio name=r value=2><input name=q>",
             "\nx\n", [("q", "x")]),
            ("none checked: one chosen",
             "<input type=radio name=r value=1><input type=radio name=r value=2><input name=q>",
             "1\n\nx\n", [("r", "2"), ("q", "x")]),
            # CHROMIUM
            ("a checkbox without a value", "<input type=checkbox name=c checked><input name=q>",
             "\nx\n", [("c", "on"), ("q", "x")]),
        ])

    def test_values_exactly_as_written(self):
        self.check([
            # CHROMIUM
            ("a value of one blank", "<input type=hidden name=h value=\" \"><input name=q>",
             "x\n", [("h", " "), ("q", "x")]),
            # CHROMIUM
            ("blanks kept", "<input type=hidden name=h value=\"  a  b \"><input name=q>",
             "x\n", [("h", "  a  b "), ("q", "x")]),
            # CHROMIUM
            ("the first of two attributes of a name",
             "<input type=hidden name=h name=g value=1 value=2><input name=q>", "x\n",
             [("h", "1"), ("q", "x")]),
            # CHROMIUM
            ("a text field holds one line", "<input name=q value=\"a\nb\">", "\n", [("q", "ab")]),
        ])

    def test_textarea_line_ends_go_as_crlf_in_every_code(self):
        # CHROMIUM (each code)
        content = "一\r二\n三\r\n四"
        for codec, label in (("cp932", "Shift_JIS"), ("euc_jp", "EUC-JP"),
                             ("iso2022_jp", "ISO-2022-JP"), ("utf-8", "UTF-8")):
            with self.subTest(code=label):
                page = ('<meta http-equiv="Content-Type" content="text/html; charset=%s">'
                        '%s<textarea name=t>%s</textarea></form>' % (label, POST, content))
                request = self.sent(page.encode(codec), "\n",
                                    content_type="text/html; charset=%s" % label)
                self.assertEqual(request.body, form_encode([("t", "一\r\n二\r\n三\r\n四")], codec))

    def test_markup_as_a_browser_reads_it(self):
        cases = [
            # CHROMIUM
            ("a form inside a form is dropped",
             POST + "<input name=a value=1><form action=/other><input type=hidden name=b value=2>"
             "</form><input type=hidden name=c value=3>", "\n", [("a", "1"), ("b", "2")]),
            # CHROMIUM
            ("a form quoted in a comment before the first is none",
             "<!-- " + POST.replace("/echo", "/wrong") + "<input name=w></form> -->" + POST +
             "<input name=q></form>", "x\n", [("q", "x")]),
            # CHROMIUM
            ("a comment inside the form", POST + "<input name=q><!-- <input name=w> -->",
             "x\n", [("q", "x")]),
            # CHROMIUM
            ("an end tag split over two lines",
             POST + "<a href=x>link</a\n><input type=hidden name=h value=1><input name=q>",
             "x\n", [("h", "1"), ("q", "x")]),
            # CHROMIUM
            ("a field inside a link", POST + "<a href=x><input type=hidden name=h value=1></a>"
             "<input name=q>", "x\n", [("h", "1"), ("q", "x")]),
        ]
        for what, markup, answers, pairs in cases:
            with self.subTest(what):
                request = self.sent((SJIS_META + markup + "</form>").encode("cp932"), answers)
                self.assertEqual((request.method, request.path), ("POST", b"/echo"))
                self.assertEqual(request.body, form_encode(pairs, "cp932"))

    def test_pages_whose_lines_end_in_cr(self):
        # CHROMIUM
        for eol in ("\r", "\r\n"):
            with self.subTest(line_end=repr(eol)):
                page = eol.join([SJIS_META.strip(), POST, "<textarea name=t>", "one", "two",
                                 "</textarea><input type=hidden name=h", "value=1>", "</form>"])
                request = self.sent(page.encode("cp932"), "\n")
                self.assertEqual(request.body,
                                 form_encode([("t", "one\r\ntwo\r\n"), ("h", "1")], "cp932"))

    def test_fields_that_name_their_form(self):
        form = '<form id=f action="/echo" method=post>'
        cases = [
            # CHROMIUM
            ("a field before its form",
             "<input type=hidden name=a value=1 form=f>" + form + "<input name=q></form>",
             "x\n", [("a", "1"), ("q", "x")]),
            # CHROMIUM
            ("a field after its form",
             form + "<input name=q></form><input type=hidden name=z value=9 form=f>",
             "x\n", [("q", "x"), ("z", "9")]),
            # CHROMIUM
            ("a field inside naming another form is that one's",
             form + "<input name=q><input type=hidden name=o value=1 form=g></form>"
             "<form id=g action=/g><input name=r></form>", "x\n", [("q", "x")]),
            # CHROMIUM
            ("a field inside another form naming this one",
             "<form id=g action=/g><input type=hidden name=o value=1 form=f></form>" + form +
             "<input name=q></form>", "2\nx\n", [("o", "1"), ("q", "x")]),
            # CHROMIUM
            ("a select with its options before the form",
             "<select name=s form=f><option>a<option selected>b</select>" + form +
             "<input name=q></form>", "\nx\n", [("s", "b"), ("q", "x")]),
            # CHROMIUM
            ("two forms of one id: the first has the fields",
             form + "<input name=q></form><form id=f action=/second><input name=w></form>"
             "<input type=hidden name=z value=9 form=f>", "x\n", [("q", "x"), ("z", "9")]),
            # CHROMIUM
            ("a text field outside its form is asked", form +
             "<input type=hidden name=h value=1></form><input name=t form=f>", "typed\n",
             [("h", "1"), ("t", "typed")]),
        ]
        for what, markup, answers, pairs in cases:
            with self.subTest(what):
                request = self.sent((SJIS_META + markup).encode("cp932"), answers)
                self.assertEqual((request.method, request.path), ("POST", b"/echo"))
                self.assertEqual(request.body, form_encode(pairs, "cp932"))

    def test_codes(self):
        cases = [
            # CHROMIUM
            ("accept-charset names the request's code",
             '<form action="/echo" method=post accept-charset="EUC-JP"><input name=q>'
             '<input type=hidden name=h value="日本">', "x\n", "/echo",
             form_encode([("q", "x"), ("h", "日本")], "euc_jp")),
            # CHROMIUM
            ("the first code of accept-charset that vorna knows",
             '<form action="/echo" method=post accept-charset="iso-8859-x utf-8">'
             '<input type=hidden name=h value="日本"><input name=q>', "x\n", "/echo",
             form_encode([("h", "日本"), ("q", "x")], "utf-8")),
            # CHROMIUM
            ("a path in UTF-8, a query in the page's code",
             '<form action="/検索?q=検" method=post><input name=q>', "x\n",
             "/%E6%A4%9C%E7%B4%A2", b"q=x"),
        ]
        for what, markup, answers, path, body in cases:
            with self.subTest(what):
                request = self.sent((SJIS_META + markup + "</form>").encode("cp932"), answers)
                self.assertEqual(request.path, path.encode())
                self.assertEqual(request.body, body)
        request = self.sent((SJIS_META + '<form action="/検索?q=検" method=post><input name=q>'
                             '</form>').encode("cp932"), "x\n")
        self.assertEqual(request.query, b"q=%8C%9F")


if __name__ == "__main__":
    main()
