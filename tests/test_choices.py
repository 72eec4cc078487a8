"""Choice groups through the real program: the listings and their marks byte for byte, the
single-choice prompt's default, refusals and first-digit rule, the page prompts of groups of
more than ten items, and the ends of a group, with the pairs that reach the request."""

import unittest

from harness import FAKE_COPY, SandboxTest

SJIS_META = '<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\n'
# The submission menu's save choice and the order file's name;
# "y" replaces the order file that an earlier case saved.
SAVE = "1\norder\ny\n"


def sj(text):
    return text.encode("cp932")


def single(last):
    return sj("\n選択する番号を入力 [0-%d] （RETURN KEY for Default）> " % last)


def multiple_header(first, last):
    return sj("\n＜複数＞選択する番号を入力してください[%d-%d]\n\r（リターンのみで次のリスト）> "
              % (first, last))


def single_page_header(first, last, current):
    return sj("\n選択する番号を入力してください[%d-%d]\n\r現在の選択[%s] （リターンのみで次のリスト）> "
              % (first, last, current))


RETRY_SINGLE = sj("\n再入力をどうぞ\n")
RETRY_PAGE = sj("  再入力をどうぞ")
R0, R1, C0, C1 = sj("○"), sj("●"), sj("□"), sj("■")
S_OPEN0, S_CLOSE0, S_OPEN1, S_CLOSE1 = sj("〈"), sj("〉"), sj("【"), sj("】")


def items(kind, name, count, checked=()):
    """`count` inputs of one name, values v0.., each followed by its label word Ln."""
    return "".join("<input type=%s name=%s value=v%d%s>L%d " %
                   (kind, name, i, " checked" if i in checked else "", i) for i in range(count))


def listing(mark, first, last, flagged=()):
    return b"".join(b"\n%d " % i + (mark[1] if i in flagged else mark[0]) + b"L%d " % i
                    for i in range(first, last + 1))


RADIO, CHECK = (R0, R1), (C0, C1)

CASES = [
    # (what, form body, keys, output fragments in order, the request's query)
    ("radio group ended by a break record: refusal, first digit, Enter confirms",
     "<input type=radio name=r value=a>A <input type=radio name=r value=b checked>B "
     "<input type=radio name=r value=c>C<br><br>After",
     "7\n25\n\n",
     [b"\n0 " + R0 + b"A \n1 " + R1 + b"B \n2 " + R0 + b"C" + single(2) + b"7\n" + RETRY_SINGLE,
      b"\n0 " + R0 + b"A \n1 " + R1 + b"B \n2 " + R0 + b"C" + single(2) + b"25\n",
      b"\n0 " + R0 + b"A \n1 " + R0 + b"B \n2 " + R1 + b"C" + single(2) + b"\n\nAfter"],
     b"r=c"),
    ("radio group without a checked item: a number checks one",
     items("radio", "r", 2) + "<input type=hidden name=h value=1>",
     "1\n\n",
     [listing(RADIO, 0, 1) + single(1) + b"1\n" + listing(RADIO, 0, 1, {1}) + single(1) + b"\n\n"],
     b"r=v1&h=1"),
    ("radio group without a checked item: Enter alone leaves it so, as a browser sends it",
     items("radio", "r", 2) + "<input type=hidden name=h value=1>",
     "\n",
     [listing(RADIO, 0, 1) + single(1) + b"\n\n"],
     b"h=1"),
    ("checkbox group ended by the end of the form: toggles and a refusal",
     items("checkbox", "c", 2, checked={0}),
     "1\n5\n0\n\n",
     [listing(CHECK, 0, 1, {0}) + multiple_header(0, 1) + b"1\n" + listing(CHECK, 0, 1, {0, 1}),
      multiple_header(0, 1) + b"5\n" + RETRY_PAGE + listing(CHECK, 0, 1, {0, 1}),
      multiple_header(0, 1) + b"0\n" + listing(CHECK, 0, 1, {1}) + multiple_header(0, 1) + b"\n\n"],
     b"c=v1"),
    ("multiple select: every selected option, brackets closed at the marker",
     "<select name=m multiple><option value=x>X<option value=y selected>Y</select>",
     "0\n\n",
     [b"\n0 " + S_OPEN0 + b"X" + S_CLOSE0 + b" \n1 " + S_OPEN1 + b"Y" + S_CLOSE1 + b" " +
      multiple_header(0, 1) + b"0\n" + b"\n0 " + S_OPEN1 + b"X" + S_CLOSE1 + b" "],
     b"m=x&m=y"),
    ("twelve checkboxes: the first page when the eleventh arrives, the last at the commit",
     items("checkbox", "k", 12),
     "3\n\n1\n12\n2\n11\n\n",
     [listing(CHECK, 0, 9) + multiple_header(0, 9) + b"3\n" + listing(CHECK, 0, 9, {3}) +
      multiple_header(0, 9) + b"\n\n",
      listing(CHECK, 2, 11, {3}) + multiple_header(10, 11) + b"1\n" + RETRY_PAGE,
      multiple_header(10, 11) + b"12\n" + RETRY_PAGE,
      listing(CHECK, 2, 11, {2, 3, 11}) + multiple_header(10, 11) + b"\n\n"],
     b"k=v2&k=v3&k=v11"),
    ("thirteen radios: single-choice pages with the current choice",
     items("radio", "r", 13, checked={1}),
     "\n2\n13\n3\n\n",
     [listing(RADIO, 0, 9, {1}) + single_page_header(0, 9, "L1 ") + b"\n\n",
      listing(RADIO, 3, 12, {1}) + single_page_header(10, 12, "L1 ") + b"2\n" + RETRY_PAGE,
      single_page_header(10, 12, "L1 ") + b"13\n" + RETRY_PAGE,
      single_page_header(10, 12, "L1 ") + b"3\n" + listing(RADIO, 3, 12, {3}) +
      single_page_header(10, 12, "L3 ") + b"\n\n"],
     b"r=v3"),
    ("thirteen radios, two checked: the last is the choice on every page, the first included",
     items("radio", "r", 13, checked={1, 11}),
     "\n\n",
     [listing(RADIO, 0, 9) + single_page_header(0, 9, "L11 ") + b"\n\n",
      listing(RADIO, 3, 12, {11}) + single_page_header(10, 12, "L11 ") + b"\n\n"],
     b"r=v11"),
    ("a multiple select of twelve, its first and last options selected: both are sent",
     "<select name=m multiple>" + "".join("<option value=o%d%s>O%d" % (
         i, " selected" if i in (0, 11) else "", i) for i in range(12)) + "</select>",
     "\n\n",
     [b"\n0 " + S_OPEN1 + b"O0" + S_CLOSE1 + b" \n1 " + S_OPEN0 + b"O1" + S_CLOSE0,
      multiple_header(0, 9) + b"\n\n",
      b"\n11 " + S_OPEN1 + b"O11" + S_CLOSE1 + b" " + multiple_header(10, 11)],
     b"m=o0&m=o11"),
    ("groups ended by another name, a select and a text field, in field order",
     "<input type=checkbox name=a value=1 checked>A <input type=hidden name=h value=2>"
     "<input type=checkbox name=a value=3>B <input type=radio name=b value=4>C "
     "<select name=s><option>S1<option>S2</select><input name=t><input type=submit name=go>",
     "\n0\n\n1\n\ntyped\n",
     [b"\n0 " + C1 + b"A \n1 " + C0 + b"B " +
      multiple_header(0, 1) + b"\n\n",
      b"\n0 " + R0 + b"C " + single(0) + b"0\n\n0 " + R1 + b"C " + single(0) + b"\n\n",
      b"\n0 " + S_OPEN1 + b"S1" + S_CLOSE1 + b" \n1 " + S_OPEN0 + b"S2" + S_CLOSE0 + b" " +
      single(1) + b"1\n"],
     b"a=1&h=2&b=4&s=S2&t=typed&go="),  # in field order; a submit button without a value
    ("choices without a name: not listed, not sent, the group of one name goes on across them",
     "<input type=radio name=r value=a>A <input type=radio value=x>X <input type=checkbox>Y "
     "<select><option>S1</select><input type=radio name=r value=b checked>B "
     "<input type=checkbox name=\"\" value=z checked>Z<br><br>After",
     "\n",
     [b"URL:q]\n\n0 " + R0 + b"A \n1 " + R1 + b"B " + single(1) + b"\n\nAfter\n[0]"],
     b"r=b"),
]


class ChoiceGroups(SandboxTest):
    def test_prompts_listings_and_pairs(self):
        self.box.fake("nkf", FAKE_COPY)
        for what, body, keys, fragments, query in CASES:
            with self.subTest(what):
                self.box.write("page.htm", SJIS_META + "<form action=q method=post>" + body +
                               "</form>")
                r = self.box.run(["-e", "page.htm"], stdin=keys + SAVE)
                self.assertEqual(r.returncode, 0, r)
                at = r.stdout.index(b"[FORM TYPE:")
                for fragment in fragments:
                    found = r.stdout.find(fragment, at)
                    self.assertGreaterEqual(found, 0, "%r\nnot after %d in\n%r" % (
                        fragment, at, r.stdout[at:]))
                    at = found + len(fragment)
                self.assertEqual(self.box.read("order.bod"), query)

    def test_a_group_of_ten_is_asked_once_with_its_labels_whole(self):
        # Asked at the group's end, when the words after the tenth item are in its label: a
        # single choice as the short list with its default, a multiple choice as one page.
        self.box.fake("nkf", FAKE_COPY)
        cases = [
            ("radio", {4}, "\n", RADIO, single(9), b"r=v4"),
            ("checkbox", {4}, "9\n\n", CHECK, multiple_header(0, 9), b"r=v4&r=v9"),
        ]
        for kind, checked, keys, mark, prompt, query in cases:
            with self.subTest(kind):
                body = items(kind, "r", 10, checked) + "more words<br><br>After"
                self.box.write("page.htm", SJIS_META + "<form action=q method=post>" + body +
                               "</form>")
                r = self.box.run(["-e", "page.htm"], stdin=keys + SAVE)
                self.assertEqual(r.returncode, 0, r)
                shown = listing(mark, 0, 9, checked) + b"morewords" + prompt
                self.assertIn(b"[FORM TYPE:POST URL:q]\n" + shown, r.stdout)
                self.assertEqual(r.stdout.count(prompt), len(keys.split("\n")) - 1)
                self.assertNotIn(sj("現在の選択"), r.stdout)
                self.assertIn(b"\n\nAfter", r.stdout)
                self.assertEqual(self.box.read("order.bod"), query)


if __name__ == "__main__":
    unittest.main()
