"""The default request of every form on the corpus of real pages, as vorna's scan leaves it in
the form files, against the one a browser's HTML parser gives for the same page.

For each page vorna runs with -e and an empty standard input: it converts the page with the
real nkf, scans every form into its files and stops at the first prompt.  The form files are
read back the way the dialogue reads them; Python's html.parser reads the page converted to
UTF-8 by nkf, with the tree builder's rules for forms, selects and textareas added.  Both give
a list of controls, and one function turns either list into the default request by a
browser's rules (the entry list of the HTML standard): every named field that is not disabled
with its default value, in the order of the controls, and the pair of the button that Enter
presses (the form's first submit button; none when that one is disabled) where it stands.

Every form whose requests differ must be named in KNOWN_DIFFERENCES with its cause; any other
difference fails, and so do fewer than MIN_MATCHING matching forms.  A browser sees 112 forms
on the corpus (117 for html.parser alone, which reads the forms quoted inside a textarea as
markup).
"""

import html
import html.parser
import itertools
import os
import shutil
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (FAKE_REAL_NKF, REAL_NKF, Sandbox, VORNA, corpus_dir,  # noqa: E402
                     main, no_corpus)

# A browser sees 112 forms. The one named below differs only as the two sides decode it;
# every other form must match: 111.
MIN_MATCHING = 111

# (page, form number from 1) -> why vorna's default request differs from a browser's.
KNOWN_DIFFERENCES = {
    ("el-iso8859-7-list-admin-login.html", 1):
        "a Greek page (ISO-8859-7) that nkf takes for Japanese: the submit button's value "
        "holds bytes that are no Shift-JIS character, which this test's two readers (cp932 "
        "on vorna's form files, UTF-8 of nkf -w on the page) replace differently",
}


# ---- Controls, and the default request a browser makes of them -----------------------------

class Control:
    """One form control: kind 'text' (text, password, hidden, textarea and every other typed
    field), 'checkbox', 'radio', 'select', 'submit' (an input submit or a button element of a
    submit type) or 'image'; options are (value, selected, disabled) triples."""

    def __init__(self, kind, name, value="", checked=False, multiple=False, listbox=False,
                 disabled=False):
        self.kind = kind
        self.name = name
        self.value = value
        self.checked = checked
        self.multiple = multiple
        self.listbox = listbox
        self.disabled = disabled
        self.options = []


def default_request(controls):
    """The pairs a browser sends for the controls untouched, in their order, Enter pressing
    the first submit button."""
    pairs = []
    checked_radio = {}  # radio group name -> its pair's index: the last checked button wins
    buttons = [c for c in controls if c.kind in ("submit", "image")]
    pressed = buttons[0] if buttons and not buttons[0].disabled else None
    for c in controls:
        if c.disabled:
            continue
        if c is pressed:
            prefix = c.name + "." if c.name else ""
            if c.kind == "image":
                pairs += [(prefix + "x", "0"), (prefix + "y", "0")]
            elif c.name:
                pairs.append((c.name, c.value))
            continue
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
            if c.multiple:
                chosen = [(v, d) for v, selected, d in c.options if selected]
            else:
                # The last selected option wins, a disabled one too; a drop-down list without
                # one has its first that is not disabled.
                chosen = [(v, d) for v, selected, d in c.options if selected][-1:]
                enabled = [(v, d) for v, _, d in c.options if not d]
                if not chosen and not c.listbox:
                    chosen = enabled[:1]
            pairs += [(c.name, v) for v, d in chosen if not d]
    return [p for p in pairs if p is not None]


# Shift-JIS characters that nkf and Python's cp932 codec map to different code points.
_FOLD = str.maketrans({"\uff5e": "\u301c", "\u2225": "\u2016", "\uff0d": "\u2212",
                       "\uffe0": "\u00a2", "\uffe1": "\u00a3", "\uffe2": "\u00ac"})


def comparable(pairs):
    return [tuple(t.replace("\r\n", "\n").replace("\r", "\n").translate(_FOLD) for t in p)
            for p in pairs]


# ---- The form files, read as the dialogue reads them ---------------------------------------

def record_strings(data, start):
    """(kind, subtype, flags, {tag: [strings]}) of the record whose head begins at `start`."""
    kind, subtype = data[start], data[start + 1:start + 2]
    flags = int.from_bytes(data[start + 2:start + 6], "little")
    length = int.from_bytes(data[start + 6:start + 10], "little")
    strings = {}
    for text in data[start + 10:start + 10 + length].split(b"\0")[:-1]:
        strings.setdefault(text[:1], []).append(text[1:])
    return kind, subtype, flags, strings


def last(strings, tag):
    """The last string of `tag`, b"" when there is none: the dialogue takes the last."""
    return strings.get(tag, [b""])[-1]


def option_value(strings):
    """The value of an option record: its value string, or its text with blanks stripped and
    collapsed."""
    if b"v" in strings:
        return last(strings, b"v")
    return b" ".join(last(strings, b"l").split())


def shift_jis_text(text):
    return text.decode("cp932", errors="replace")


def utf8_text(text):
    return text.decode("utf-8", errors="replace")


# Flags of the records (common/form_format.h).
CHECKED, LIST_BOX, DISABLED, BUTTON = 1, 2, 4, 8


def controls_of_form_files(data, offsets):
    # The signature's code: a UTF-8 page's files hold UTF-8, every other page's Shift-JIS.
    sjis = utf8_text if data[3:4] == b"U" else shift_jis_text
    controls = []
    select = None  # the select whose options follow
    for start in offsets:
        kind, subtype, flags, strings = record_strings(data, start)
        disabled = bool(flags & DISABLED)
        if kind == 0x10:
            select = None
            name, value = last(strings, b"n"), last(strings, b"v")
            if subtype in (b"t", b"p", b"h"):
                if subtype == b"t" and not flags & 2:  # a text field holds one line
                    value = value.replace(b"\r", b"").replace(b"\n", b"")
                controls.append(Control("text", sjis(name), sjis(value), disabled=disabled))
            elif subtype in (b"c", b"a"):
                controls.append(Control("checkbox" if subtype == b"c" else "radio", sjis(name),
                                        sjis(value), checked=bool(flags & CHECKED),
                                        disabled=disabled))
            elif subtype in (b"s", b"i"):
                controls.append(Control("submit" if subtype == b"s" else "image", sjis(name),
                                        sjis(value), disabled=disabled))
        elif kind == 0x20:
            select = Control("select", sjis(last(strings, b"n")), multiple=bool(flags & 1),
                             listbox=bool(flags & LIST_BOX), disabled=disabled)
            controls.append(select)
        elif kind == 0x30 and select is not None:
            select.options.append((sjis(option_value(strings)), bool(flags & 1),
                                   bool(flags & DISABLED)))
    return controls


def form_file_name(which, number):
    """tmp_dA.$$$ ... tmp_dZ.$$$ for the first 26 forms, tmp_d27.$$$ and on after them."""
    return "tmp_%s%s.$$$" % (which, chr(0x40 + number) if number <= 26 else str(number))


def read_form_files(directory):
    """The controls of every form that vorna's scan wrote, in form order."""
    forms = []
    for number in itertools.count(1):
        data_path = os.path.join(directory, form_file_name("d", number))
        if not os.path.exists(data_path):
            break
        with open(data_path, "rb") as f:
            data = f.read()
        with open(os.path.join(directory, form_file_name("i", number)), "rb") as f:
            index = f.read()
        offsets = [int.from_bytes(index[i:i + 8], "little") for i in range(0, len(index), 8)]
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
    their select; a textarea's content is text, not markup. A control is disabled by its
    attribute or by a disabled fieldset around it (but inside that one's first legend), an
    option also by a disabled optgroup."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.forms = []
        self.form = None       # the controls of the open form, or None
        self.select = None     # the open select
        self.option = None     # [value or None, selected, text parts] of the open option
        self.textarea = None   # (attributes, content parts) of the open textarea
        self.fieldsets = []    # [disabled, legend: 0 none yet, 1 inside the first, 2 after]
        self.optgroup_disabled = False

    def _close_option(self):
        if self.option is not None and self.select is not None:
            value, selected, parts, disabled = self.option
            if value is None:
                value = " ".join("".join(parts).split())
            self.select.options.append((value, selected, disabled))
        self.option = None

    def _close_select(self):
        self._close_option()
        self.select = None

    def _add(self, control, attrs):
        if self.form is not None:
            control.disabled = "disabled" in attrs or any(
                disabled and legend != 1 for disabled, legend in self.fieldsets)
            self.form.append(control)

    def handle_starttag(self, tag, attr_list):
        attrs = {}
        for key, value in attr_list:
            attrs.setdefault(key, value if value is not None else "")  # the first one counts
        if self.select is not None:
            if tag in ("option", "optgroup"):
                self._close_option()
                if tag == "option":
                    self.option = [attrs.get("value"), "selected" in attrs, [],
                                   "disabled" in attrs or self.optgroup_disabled]
                else:
                    self.optgroup_disabled = "disabled" in attrs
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
        elif tag == "button":
            if attrs.get("type", "submit").strip().lower() not in ("reset", "button"):
                self._add(Control("submit", attrs.get("name", ""), attrs.get("value", "")), attrs)
        elif tag == "fieldset":
            self.fieldsets.append(["disabled" in attrs, 0])
        elif tag == "legend" and self.fieldsets and self.fieldsets[-1][1] == 0:
            self.fieldsets[-1][1] = 1

    def _input(self, attrs):
        kind = attrs.get("type", "text").strip().lower()
        name = attrs.get("name", "")
        if kind in ("checkbox", "radio"):
            self._add(Control(kind, name, attrs.get("value", "on"), checked="checked" in attrs),
                      attrs)
        elif kind in ("submit", "image"):
            self._add(Control(kind, name, attrs.get("value", "")), attrs)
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
                self.optgroup_disabled = False
            elif tag in ("option", "optgroup"):
                self._close_option()
                if tag == "optgroup":
                    self.optgroup_disabled = False
            elif tag in ("table", "tr", "td", "th"):
                self._close_select()
            return  # every other end tag, a form's included, is dropped inside a select
        if tag == "form":
            self.form = None
        elif tag == "fieldset" and self.fieldsets:
            self.fieldsets.pop()
        elif tag == "legend" and self.fieldsets and self.fieldsets[-1][1] == 1:
            self.fieldsets[-1][1] = 2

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
