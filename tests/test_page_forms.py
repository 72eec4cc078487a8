"""Forms written as today's pages write them, through the real program and the real nkf: the
request each one gives is saved with the submission menu's save choice and read back."""

import unittest

from harness import FAKE_REAL_NKF, SandboxTest, form_encode, order_bytes

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
PROMPT = "入力をどうぞ>".encode("cp932")
# The submission menu's save choice, then the order file's name;
# "y" replaces the order file that an earlier case saved.
SAVE = "1\norder\ny\n"


def single_choice_prompt(last):
    return ("\n選択する番号を入力 [0-%d] （RETURN KEY for Default）> " % last).encode("cp932")


class PageForms(SandboxTest):
    def run_page(self, page, answers):
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.write("page.htm", SJIS_META + page)
        r = self.box.run(["page.htm"], stdin=answers)
        self.assertEqual(r.returncode, 0, r)
        return r

    def get_query(self):
        """The query of a saved GET request: what follows '?' on the order file's URI line."""
        for line in self.box.read("order").split(b"\r\n"):
            if line.startswith(b"URI: "):
                return line.partition(b"?")[2]
        self.fail("no URI line")

    CONTACT = """<form action="/cgi/mail" method="post">
<input type="text" placeholder="search this site" size=20>
お名前 <input type="text" name="name"><br>
ご意見 <textarea name="message" rows=5 cols=40>
ご意見を
お書きください</textarea><br>
<input type="hidden" value="no name: not sent">
<input type="submit" value="送信">
</form>"""

    def test_a_contact_page_asks_its_textarea(self):
        # The nameless search box is not asked; the textarea is, its content the default,
        # shown on one line; Enter alone sends it with its line break, CR LF as a browser
        # sends a textarea's line ends.
        r = self.run_page(self.CONTACT, "山田\n\n" + SAVE)
        default = "ご意見を お書きください".encode("cp932")
        self.assertIn(b"\n" + PROMPT + default + b"\r" + PROMPT, r.stdout)
        self.assertEqual(r.stdout.count(PROMPT), 4)  # two fields, each prompt written twice
        self.assertEqual(self.box.read("order.bod"),
                         form_encode([("name", "山田"), ("message", "ご意見を\r\nお書きください")],
                                     "cp932"))

    def test_a_typed_answer_replaces_the_textarea_content(self):
        self.run_page(self.CONTACT, "山田\n届きません\n" + SAVE)
        self.assertEqual(self.box.read("order.bod"),
                         form_encode([("name", "山田"), ("message", "届きません")], "cp932"))

    def test_a_post_form_written_one_attribute_per_line(self):
        page = ('<form\n action="/cgi/entry"\n method="post"\n accept-charset="Shift_JIS">\n'
                '<input\ntype="hidden"\nname="mode"\nvalue="add">\n'
                '<input\n\ttype="text"\n\tname="title"\n\tsize="30">\n</form>')
        self.run_page(page, "notes\n" + SAVE)
        self.assertEqual(self.box.read("order"), order_bytes(b"POST", b"cgi/entry", b"order", jar=True))
        self.assertEqual(self.box.read("order.bod"), b"mode=add&title=notes")

    def test_a_search_form_of_type_search(self):
        page = ('<form action="/search" autocomplete=off><input type=search name=q title="検索" '
                'tabindex=1><input type=submit value="検索"></form>')
        r = self.run_page(page, "vorna\n" + SAVE)
        self.assertIn(PROMPT, r.stdout)
        self.assertEqual(self.get_query(), b"q=vorna")

    def test_a_radio_group_whose_buttons_carry_a_class(self):
        page = ('<form action="/order">Size: <input type=radio class="opt" name=size value=S>S '
                '<input type=radio class="opt" name=size value=M checked>M '
                '<input type=radio class="opt" name=size value=L>L<br><br>'
                'Note <input class="opt" name=note></form>')
        r = self.run_page(page, "\n\n" + SAVE)
        # Only the button marked checked is chosen.
        self.assertIn(b"\n0 \x81\x9bS \n1 \x81\x9cM \n2 \x81\x9bL" + single_choice_prompt(2),
                      r.stdout)
        self.assertEqual(self.get_query(), b"size=M&note=")

    LOGIN = """<form action="/login" method=post>
User <input name=user> Password <input type=password name=pw>
<input type=submit name=login value="ログイン">
<input type=submit name=remind value="パスワードを忘れた">
</form>"""

    def test_a_login_form_with_two_submit_buttons(self):
        listing = ("-- 押すボタンは？ --\n0 ●ログイン\n1 ○パスワードを忘れた".encode("cp932")
                   + single_choice_prompt(1))
        cases = [("\n", ("login", "ログイン")), ("1\n\n", ("remind", "パスワードを忘れた"))]
        for choice, button in cases:
            with self.subTest(choice=choice):
                r = self.run_page(self.LOGIN, "taro\nsecret\n" + choice + SAVE)
                self.assertIn(listing, r.stdout)
                self.assertEqual(self.box.read("order.bod"),
                                 form_encode([("user", "taro"), ("pw", "secret"), button],
                                             "cp932"))

    def test_a_named_button_and_a_nameless_one_are_a_choice(self):
        # Enter presses the first, as a browser's Enter does; the nameless button sends
        # nothing when pressed.
        page = ('<form action="/find"><input name=q>'
                '<input type=submit name=mode value="詳しく"><input type=submit value="検索">'
                '</form>')
        for choice, pairs in (("\n", [("q", "vorna"), ("mode", "詳しく")]),
                              ("1\n\n", [("q", "vorna")])):
            with self.subTest(choice=choice):
                r = self.run_page(page, "vorna\n" + choice + SAVE)
                self.assertIn("押すボタンは".encode("cp932"), r.stdout)
                self.assertEqual(self.get_query(), form_encode(pairs, "cp932"))

    def test_a_select_written_one_option_to_an_indented_line(self):
        page = ('<form action="/go">\n<select name="city">\n  <option>\n    東京\n  </option>\n'
                '  <option selected>\n    大阪\n  </option>\n</select>\n<input name=t>\n</form>')
        r = self.run_page(page, "\n\n" + SAVE)
        self.assertIn("\n0 〈東京〉 \n1 【大阪】 ".encode("cp932"), r.stdout)
        self.assertEqual(self.get_query(), form_encode([("city", "大阪"), ("t", "")], "cp932"))

    def test_a_character_reference_in_a_value(self):
        page = ('<form action="/q"><input type=hidden name=brand value="A&amp;B">'
                '<input name=t value="x &lt; y"></form>')
        r = self.run_page(page, "\n" + SAVE)
        self.assertIn(PROMPT + b"x < y\r", r.stdout)
        self.assertEqual(self.get_query(), b"brand=A%26B&t=x+%3C+y")


if __name__ == "__main__":
    unittest.main()
