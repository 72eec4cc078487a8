"""The default request of every form on the corpus of real pages, as vorna's scan leaves it in
the form files, against the one a browser's HTML parser gives for the same page.

For each page vorna runs with -e and an empty standard input: it converts the page with the
real nkf, scans every form into its files and stops at the first prompt.  The form files are
read back the way the dialogue reads them; Python's html.parser reads the page converted to
UTF-8 by nkf, with the tree builder's rules for forms, selects and textareas added.  Both give
a list of controls, and one function turns either list into the default request by a
browser's rules: every named field with its default value, buttons left out.

Every form whose requests differ must be named in KNOWN_DIFFERENCES with its cause; any other
difference fails, and so do fewer than MIN_MATCHING matching forms.  A browser sees 112 forms
on the corpus (117 for html.parser alone, which reads the forms quoted inside a textarea as
markup).
"""

import html
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (FAKE_REAL_NKF, REAL_NKF, Sandbox, VORNA, corpus_dir,  # noqa: E402
                     main, no_corpus)

# A browser sees 112 forms. 16 of them stand after a page's 26th form, where the form letters
# A to Z end; the other 6 named below follow from rules vorna keeps on purpose (CRs dropped by
# the page reader, 79-byte record strings, the select record, comments and anchors as the scan
# has always passed over them). Every other form must match: 90.
MIN_MATCHING = 90

# (page, form number from 1) -> why vorna's default request differs from a browser's.
KNOWN_DIFFERENCES = {
    ("en-frontpage-guestbook-iso8859.html", 1):
        "the page's lines end in a carriage return alone, and vorna's page reader drops every "
        "CR: the blank line that is the textarea's content is gone",
    ("en-magazine-competition-hidden-between-radios.html", 1):
        "hidden values of more than 78 characters: a record string keeps its first 79 bytes, "
        "the tag letter included",
    ("en-servlet-example-select-size5-br-in-options.html", 1):
        "a list box (size=5) with no option selected: a browser sends nothing, vorna the first "
        "option, as for every single select",
    ("sjis-cart-product-page-says-utf8.html", 2):
        "a comment between two forms quotes <form> and <input> tags: outside a form vorna "
        "looks for form tags without passing over comments, so it scans the quoted form, and "
        "the real form's start tag only ends that one",
    ("utf8-town-game-hidden-unquoted.html", 3):
        "an <a> left open inside the form: vorna passes over everything up to an </a> that "
        "never comes, the fields of the page's last form included",
    ("utf8-town-game-hidden-unquoted.html", 4):
        "passed over inside the <a> left open in form 3",
}
KNOWN_DIFFERENCES.update({("sjis-town-game-42-forms.html", k):
                          "beyond the 26 forms a page can give (form letters A to Z)"
                          for k in range(27, 43)})


# ---- Controls, and the default request a browser makes of them -----------------------------

class Control:
    """One form control: kind 'text' (text, password, hidden, textarea and every other typed
    field), 'checkbox', 'radio' or 'select'; options are (value, selected) pairs."""

    def __init__(self, kind, name, value="", checked=False, multiple=False, listbox=False):
        self.kind = kind
        self.name = name
        self.value = value
        self.checked = checked
        self.multiple = multiple
        self.listbox = listbox
        self.options = []


def default_request(controls):
    """The pairs a browser sends for the controls untouched, in their order."""
    pairs = []
    checked_radio = {}  # radio group name -> its pair's index: the last checked button wins
    for c in controls:
        if not c.name:
            continue
        if c.kind == "text":
            pairs.append((c.name, c.value))
        elif c.kind == "checkbox" and c.checked:
            pairs.append((c.name, c.value))
        elif c.kind == "radio" and c.checked:
            if c.name in checked_radio:
                pairs[checked_radio[c.name]] = None
            checked_radio[c.name] = len(pairs)
            pairs.append((c.name, c.value))
        elif c.kind == "select":
            chosen = [v for v, selected in c.options if selected]
            if not c.multiple:
                # The last selected option wins; a drop-down list without one shows its first.
                chosen = chosen[-1:] or ([c.options[0][0]] if c.options and not c.listbox else [])
            pairs += [(c.name, v) for v in chosen]
    return [p for p in pairs if p is not None]


# Shift-JIS characters that nkf and Python's cp932 codec map to different code points.
_FOLD = str.maketrans({"\uff5e": "\u301c", "\u2225": "\u2016", "\uff0d": "\u2212",
                       "\uffe0": "\u00a2", "\uffe1": "\u00a3", "\uffe2": "\u00ac"})


def comparable(pairs):
    return [tuple(t.replace("\r\n", "\n").replace("\r", "\n").translate(_FOLD) for t in p)
            for p in pairs]


# ---- The form files, read as the dialogue reads them ---------------------------------------

STRING_KEPT = 79  # a record string keeps its first 79 bytes


class RecordReader:
    """The strings of one record, from `pos` up to `end` (the next record's offset)."""

    def __init__(self, data, pos, end):
        self.data, self.pos, self.end = data, pos, end

    def string(self):
        """(the string cut to 79 bytes, its whole length)."""
        stop = self.data.find(b"\0", self.pos)
        if stop < 0:
            stop = len(self.data)
        text = self.data[self.pos:stop]
        self.pos = stop + 1
        return text[:STRING_KEPT], len(text)

    def blank_follows(self):
        return self.data[self.pos:self.pos + 1] in (b" ", b"\n")

    def at_end(self):
        return self.pos >= self.end or self.pos >= len(self.data)


def has_label_shape(text, length):
    if length == 0 or length > STRING_KEPT:
        return False
    return (b" " not in text[:-1] and b"\n" not in text[:-1]) and text[-1:] in (b" ", b"\n")


def input_strings(reader, choice_item):
    """(name, value) of an input record, its label told from tagged strings as the dialogue
    tells it."""
    name = value = b""
    value_seen = False
    while True:
        text, length = reader.string()
        if (text[:1] not in (b"n", b"v") or reader.at_end()
                or (not (choice_item and not value_seen) and has_label_shape(text, length)
                    and not reader.blank_follows())):
            return name, value
        if text[:1] == b"n":
            name = text[1:]
        else:
            value, value_seen = text[1:], True


def cut_at_line_end(text):
    for i, b in enumerate(text):
        if b in (0x0A, 0x0D):
            return text[:i]
    return text


def option_value(reader):
    """The value of an option record: its value string, or the line its text begins on."""
    text, _ = reader.string()
    if text[:1] == b"v" and not reader.at_end():
        return text[1:]
    return cut_at_line_end(text.lstrip(b" \r\n")).rstrip(b" ")


def sjis(text):
    return text.decode("cp932", errors="replace")


def controls_of_form_files(data, offsets):
    controls = []
    select = None  # the select whose options follow
    for k, start in enumerate(offsets):
        end = offsets[k + 1] if k + 1 < len(offsets) else len(data)
        kind, subtype, flag = data[start], data[start + 1:start + 2], data[start + 2]
        reader = RecordReader(data, start + 3, end)
        if kind == 0x10:
            select = None
            choice = subtype in (b"c", b"a")
            name, value = input_strings(reader, choice)
            if subtype in (b"t", b"p", b"h"):
                controls.append(Control("text", sjis(name), sjis(value)))
            elif choice:
                controls.append(Control("checkbox" if subtype == b"c" else "radio", sjis(name),
                                        sjis(value), checked=bool(flag)))
        elif kind == 0x20:
            name, _ = reader.string()
            select = Control("select", sjis(name), multiple=bool(flag))
            controls.append(select)
        elif kind == 0x30 and select is not None:
            select.options.append((sjis(option_value(reader)), bool(flag)))
    return controls


def read_form_files(directory):
    """The controls of every form that vorna's scan wrote, in form order."""
    forms = []
    for number in range(1, 27):
        letter = chr(0x40 + number)
        data_path = os.path.join(directory, "tmp_d%s.$$$" % letter)
        if not os.path.exists(data_path):
            break
        with open(data_path, "rb") as f:
            data = f.read()
        with open(os.path.join(directory, "tmp_i%s.$$$" % letter), "rb") as f:
            index = f.read()
        offsets = list(struct.unpack("<%dH" % (len(index) // 2), index))
        forms.append(controls_of_form_files(data, offsets))
    return forms


# ---- The page, read as a browser's parser reads it -----------------------------------------

TEXT_LIKE_EXCLUDED = {"submit", "reset", "image", "button", "file", "checkbox", "radio"}
# Start tags that end an open select (a field, or the table around it).
ENDS_SELECT = {"input", "textarea", "select", "keygen", "table", "tr", "td", "th", "tbody",
               "thead", "tfoot", "caption"}


class FormParser(html.parser.HTMLParser):
    """Collects the controls of every form: a form starts at a form tag while none is open
    (nested ones are ignored) and ends at the next end tag of a form; options belong to
    their select; a textarea's content is text, not markup."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.forms = []
        self.form = None       # the controls of the open form, or None
        self.select = None     # the open select
        self.option = None     # [value or None, selected, text parts] of the open option
        self.textarea = None   # (attributes, content parts) of the open textarea

    def _close_option(self):
        if self.option is not None and self.select is not None:
            value, selected, parts = self.option
            if value is None:
                value = " ".join("".join(parts).split())
            self.select.options.append((value, selected))
        self.option = None

    def _close_select(self):
        self._close_option()
        self.select = None

    def _add(self, control, attrs):
        if self.form is not None and "disabled" not in attrs:
            self.form.append(control)

    def handle_starttag(self, tag, attr_list):
        attrs = {}
        for key, value in attr_list:
            attrs.setdefault(key, value if value is not None else "")  # the first one counts
        if self.select is not None:
            if tag in ("option", "optgroup"):
                self._close_option()
                if tag == "option":
                    self.option = [attrs.get("value"), "selected" in attrs, []]
                return
            if tag not in ENDS_SELECT:
                return  # every other tag is dropped inside a select
            self._close_select()
            if tag == "select":
                return
        if tag == "form":
            if self.form is None:
                self.form = []
                self.forms.append(self.form)
        elif tag == "textarea":
            self.set_cdata_mode("textarea")
            self.textarea = (attrs, [])
        elif tag == "select":
            self.select = Control("select", attrs.get("name", ""), multiple="multiple" in attrs,
                                  listbox=_number(attrs.get("size")) > 1)
            self._add(self.select, attrs)
        elif tag == "input":
            self._input(attrs)

    def _input(self, attrs):
        kind = attrs.get("type", "text").strip().lower()
        name = attrs.get("name", "")
        if kind in ("checkbox", "radio"):
            self._add(Control(kind, name, attrs.get("value", "on"), checked="checked" in attrs),
                      attrs)
        elif kind not in TEXT_LIKE_EXCLUDED:
            value = attrs.get("value", "")
            if kind != "hidden":
                value = value.replace("\r", "").replace("\n", "")  # a field holds one line
            self._add(Control("text", name, value), attrs)

    def handle_endtag(self, tag):
        if self.textarea is not None and tag == "textarea":
            attrs, parts = self.textarea
            self.textarea = None
            self.clear_cdata_mode()
            content = html.unescape("".join(parts))
            if content.startswith("\n"):
                content = content[1:]
            self._add(Control("text", attrs.get("name", ""), content), attrs)
            return
        if self.select is not None:
            if tag == "select":
                self._close_select()
            elif tag in ("option", "optgroup"):
                self._close_option()
            elif tag in ("table", "tr", "td", "th"):
                self._close_select()
            return  # every other end tag, a form's included, is dropped inside a select
        if tag == "form":
            self.form = None

    def handle_data(self, data):
        if self.textarea is not None:
            self.textarea[1].append(data)
        elif self.option is not None:
            self.option[2].append(data)

    def close(self):
        super().close()
        if self.select is not None:
            self._close_select()


def _number(text):
    try:
        return int((text or "").strip())
    except ValueError:
        return 0


def browser_forms(page_path):
    utf8 = subprocess.run([REAL_NKF, "-w", page_path], capture_output=True, check=True).stdout
    text = utf8.decode("utf-8", errors="replace").replace("\r\n", "\n").replace("\r", "\n")
    parser = FormParser()
    parser.feed(text)
    parser.close()
    return parser.forms


# ---- The check -----------------------------------------------------------------------------

def vorna_forms(page_path):
    box = Sandbox()
    try:
        shutil.copy(page_path, box.file("page.htm"))
        box.fake("nkf", FAKE_REAL_NKF)
        box.run(["-e", "page.htm"], stdin=b"")
        return read_form_files(box.dir)
    finally:
        box.close()


def compare_page(page_path):
    """[(form number, vorna's request, the browser's request)] for every form of the page."""
    ours = vorna_forms(page_path)
    theirs = browser_forms(page_path)
    rows = []
    for k in range(max(len(ours), len(theirs))):
        a = comparable(default_request(ours[k])) if k < len(ours) else None
        b = comparable(default_request(theirs[k])) if k < len(theirs) else None
        rows.append((k + 1, a, b))
    return rows


class CorpusForms(unittest.TestCase):
    def test_default_requests_match_a_browser(self):
        directory = corpus_dir()
        if directory is None:
            print("\nskipped: " + no_corpus())
            self.skipTest(no_corpus())
        if not os.access(VORNA, os.X_OK) or REAL_NKF is None:
            self.fail("needs the built vorna and the real nkf")
        total = matching = 0
        unexplained, explained, stale = [], [], []
        for page in sorted(os.listdir(directory)):
            for number, ours, theirs in compare_page(os.path.join(directory, page)):
                if theirs is not None:
                    total += 1
                key = (page, number)
                if ours == theirs:
                    matching += 1
                    if key in KNOWN_DIFFERENCES:
                        stale.append(key)
                elif key in KNOWN_DIFFERENCES:
                    explained.append((key, KNOWN_DIFFERENCES[key]))
                else:
                    unexplained.append((key, ours, theirs))
        print("\n%d of %d forms send a browser's default request" % (matching, total))
        for (page, number), cause in explained:
            print("  %s form %d: %s" % (page, number, cause))
        for page, number in stale:
            print("  %s form %d: matches now; its entry can go" % (page, number))
        for (page, number), ours, theirs in unexplained:
            print("  UNEXPLAINED %s form %d:\n    vorna:   %r\n    browser: %r"
                  % (page, number, ours, theirs))
        self.assertEqual(unexplained, [])
        self.assertGreaterEqual(matching, MIN_MATCHING,
                                "%d of %d forms differ for the causes named above"
                                % (len(explained), total))


if __name__ == "__main__":
    main()
