#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz targets: `make_seeds.py OUT` writes OUT/scan/ (pages),
OUT/dialogue/ (a flags byte, the page's length, the page and typed answers) and
OUT/line_editor/ (a flags byte, the terminal's size, a default and the keys typed).

The pages are the project's own: the bundled example, the pages of the end-to-end tests, and
pages made here past the sizes that once cut forms (26 forms, 1024 records, 128-byte records,
79-byte strings, 64 KB data files, 80 items a group, 32 fields) and around the string limit,
with every known tag, labels that begin with a tag letter, markup that never ends, and odd
bytes (NUL, Ctrl-Z, CR, escape sequences, Shift-JIS)."""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
SJIS = "<meta charset=shift_jis>"
DIALOGUE_PAGE_MAX = 0xFFFF  # the dialogue target's two length bytes


def page_bytes(text):
    """A page text as bytes: Japanese in Shift-JIS, every character up to U+00FF as the byte
    of that value (so "\\x9b" is the byte 0x9B)."""
    out = bytearray()
    for c in text:
        out += bytes([ord(c)]) if ord(c) <= 0xFF else c.encode("cp932", errors="replace")
    return bytes(out)


def form(body, attrs="action=/cgi/q method=post"):
    return "<form %s>%s</form>" % (attrs, body)


def generated_pages():
    p = {}
    p["worked-example"] = ('<form action="/cgi/q" method=post>\nName: <input name=nm><br><br>\n'
                           'Sex: <input type=radio name=sx value=m checked> M\n'
                           '<input type=checkbox name=ok>OK\n'
                           '<select name=p><option value=1>Tokyo<option selected>Osaka</select>\n'
                           '</form>\n')
    p["every-tag"] = (SJIS + "<html><!-- <form> in a comment --><form action=x>"
                      "<br clear=all><p align=center>P<table border=1><tr><td>cell"
                      "<a href=x><input name=hidden_in_anchor></a >"
                      "<input type=text name=t value=v size=3>label text "
                      "<input type=password name=pw><input type=hidden name=h value=1>"
                      "<input type=submit name=go value=Go><input type=reset>"
                      "<input type=image name=i><input type=file name=f><input type=button>"
                      "<select name=m multiple><option value=1 selected>One<option>Two</select>"
                      "<select onchange=x><option>dropped</select>"
                      "<meta charset=euc-jp>&amp;&nbsp;AT&T</form></html>after")
    for charset in ("shift_jis", "x-sjis", "euc-jp", "iso-2022-jp", "iso-8859-1", "none"):
        p["meta-" + charset] = "<meta http-equiv=Content-Type content=\"text/html; charset=%s\">" \
            % charset + form("<input name=a>")
    # UTF-8 pages (the byte order mark makes the fuzz targets scan them unconverted): the
    # characters a Shift-JIS detour loses, references beyond ASCII, broken sequences, C1 and
    # bidi controls.
    chars = "Caf\u00e9 \u20ac \U0001F600 \uff5e \uff0d \u2122 \u2225 10:00\uff5e12:00"
    bom = b"\xef\xbb\xbf"
    p["utf8-values"] = bom + ('<meta charset=utf-8>' + form(
        '<input type=hidden name=h value="%(c)s &#x2713;&eacute;&CounterClockwiseContourIntegral;">'
        '<select name=s><option value="%(c)s" selected>%(c)s<option>\u6771\u4eac</select>'
        '<input type=checkbox name=c value="%(c)s" checked>%(c)s '
        '<input name=t value="%(c)s"><textarea name=a>%(c)s &#128;&#0;&#xD800;</textarea>'
        % {"c": chars})).encode("utf-8")
    p["utf8-broken"] = bom + form("<input name=t value='\xe3\x81 \xc2\x80\xc2\x9b31m "
                                  "\xe2\x80\xae \xf0\x9f'>\xe2\x80\x8f\xc2\x85x "
                                  "<input type=radio name=r value=\xff>\xe3\x81\x82"
                                  .encode("latin-1").decode("latin-1")).encode("latin-1")
    p["utf8-accept-sjis"] = bom + form('<input name=t value="\u20ac\uff5e">',
                                       "action=q accept-charset=shift_jis").encode("utf-8")
    p["meta-window"] = "<meta " + "x" * 118 + " charset=euc-jp>" + form("<input name=a>")
    for n in (26, 27, 40):
        p["forms-%d" % n] = SJIS + "".join(form("<input name=f%d>" % i, "action=q%d" % i)
                                           for i in range(n))
    for n in (1024, 1025, 3000):
        p["records-%d" % n] = SJIS + form("<input name=t>" + "".join(
            "<input type=hidden name=h%d value=%d>" % (i, i) for i in range(n - 2)))
    for n in (126, 130, 400):  # past the 128-byte record buffer of old
        p["record-bytes-%d" % n] = SJIS + form(
            "<input type=checkbox name=%s value=%s>L" % ("n" * (n // 2), "v" * (n // 2)))
    for n in (79, 80, 300, 20000):
        p["strings-%d" % n] = SJIS + form(
            "<input name=%s value=\"%s\"><input type=submit name=%s value=%s>" %
            ("n" * n, "v" * n, "s" * (n // 4), "w" * (n // 4)), "action=" + "a" * n)
    p["string-limit"] = SJIS + form("<input type=hidden name=h value=" + "v" * (1 << 20) + ">"
                                    "<input name=a>")
    p["string-limit-passed"] = SJIS + form("<select name=s><option>" + "o" * ((1 << 20) + 1) +
                                           "</select><input name=a>")
    for n in (65400, 65540, 200000):  # past the 16-bit data file of old
        p["data-file-%d" % n] = SJIS + form("<input name=a>" + "x" * n + "<input name=b>")
    for n in (9, 10, 11, 79, 80, 81, 205):
        p["radios-%d" % n] = SJIS + form("".join(
            "<input type=radio name=r value=%d%s>R%d " % (i, " checked" if i == n // 2 else "", i)
            for i in range(n)))
        p["checkboxes-%d" % n] = SJIS + form("".join(
            "<input type=checkbox name=c value=%d>C%d " % (i, i) for i in range(n)))
        p["options-%d" % n] = SJIS + form("<select name=s%s>" % (" multiple" if n > 10 else "") +
                                          "".join("<option>O%d\n" % i for i in range(n)) +
                                          "</select>")
    for n in (31, 32, 33, 100):
        p["fields-%d" % n] = SJIS + form("".join("<input name=t%d>" % i for i in range(n)))
    for end in ("<input name=a value=xyz", "<input name=\"a", "<!-- no end", "<a href=x>no",
                "<select>no end", "<option value=\"1", "&am", "<inp", "<meta charset"):
        p["unended-" + end.strip("<&!\"- ")[:8]] = "<form action=q><input name=t>" + end
    p["control-bytes"] = (SJIS + form("Before\0NUL \x1b[31mRed\x1b]0;t\x07 \x9b31m"
                                      "<input name=a value=\"\x1b[2J\">\rCR\rline"
                                      "<input type=radio name=r value=1>\x1b[1mA\x9b "
                                      "<input type=radio name=r value=2>B\x1a<input name=z>"))
    p["japanese"] = SJIS + form("お名前 <input name=名前 value=\"山田\">ラベル "
                                "<input type=radio name=r value=はい>はい "
                                "<select name=s><option>東京<option>大阪</select>")
    p["tag-letter-labels"] = SJIS + form("<input name=a>no <input type=checkbox name=c>very "
                                         "<option>vague</select><input type=radio name=r>nv")
    p["actions"] = "".join(form("<input name=a>", "action=%s" % a) for a in
                           ("http://h/abs", "HTTP://H/ABS", "/root", "rel", "", "Http://h/x"))
    p["many-breaks"] = SJIS + form("<br>" * 300 + "text<p><input name=a>")
    p["attribute-forms"] = SJIS + (
        "<form\n  action='/s'\tautocomplete=off\n  method=\"POST\"\n  enctype=''>"
        "<input\ntype='hidden' name = \"a b\"\tvalue=c&amp;d/>"
        "<input type=\"submit\"value=\"Go\" class=btn><input name=Naam value size=\"35\">"
        "<input onclick=\"return a>b\" name=q title=x tabindex=1 checked=\"\">"
        "<input type=search name=s><input type=email name=e><input type=number name=n>"
        "<input type=radio class=x name=r value=1>One<input type=radio class=x name=r value=2>Two"
        "<input value=\"&#65;&#x42;&#128;&amp&lt;&nbsp;&quot;&apos;\" name='&quot;q'>"
        "<select\nname='s' multiple><option\tvalue=\"1\"\nselected>A<option style=x>B</select>"
        "</form>")
    p["entry-list"] = SJIS + (
        "<!-- <form action=/quoted><input name=no></form> --><!DOCTYPE html>"
        + form("<input name=q><form action=/inner><input type=hidden name=in value=1></form>",
               "action=/a method=post accept-charset=\"x EUC-JP\"")
        + form("<fieldset disabled><legend><input name=l></legend><input name=d>"
               "<fieldset><button name=b value=1>B <b>x</b></button></fieldset></fieldset>"
               "<select name=s size=5 disabled><optgroup disabled><option>a</optgroup>"
               "<option selected disabled>b</select><button type=reset>R</button>"
               "<button type=menu>M<input type=image name=i alt=Go><a href=x>l</a\n>"
               "<input type=hidden name=h value=\" \" value=2 name=g>")
        + form("<textarea name=t>one\rtwo\r\nthree</textarea>\r<input name=c>\r")
        + "<input name=before form=f><select name=fs form=f><option>x<option selected>y</select>"
        + form("<input name=own form=f><input name=other form=g>", "id=f action=/f")
        + "<textarea name=after form=f>z</textarea><button name=b form=f>B</button>")
    p["textareas"] = SJIS + (
        "<textarea><form action=/shown-as-text><input name=no></textarea>"
        + form("Message: <textarea name=m rows=4>\nline one\nline &amp; two</textarea>label "
               "<textarea>unnamed</TEXTAREA >x<textarea name=e></textarea>"
               "<textarea name=long>" + "w" * 200 + "</textarea>")
        + form("<input name=a><textarea name=cut>\nthe page ends in here </textar"))
    return p


def test_pages():
    """Module-level page texts of the end-to-end tests."""
    sys.path.insert(0, os.path.join(SOURCE, "tests"))
    pages = {}
    for name in sorted(os.listdir(os.path.join(SOURCE, "tests"))):
        if not (name.startswith("test_") and name.endswith(".py")):
            continue
        try:
            module = importlib.import_module(name[:-3])
        except Exception:  # a test module that needs what is not here gives no pages
            continue
        for attr, value in sorted(vars(module).items()):
            if isinstance(value, str):
                value = page_bytes(value)
            if isinstance(value, bytes) and b"<form" in value.lower():
                pages["%s-%s" % (name[5:-3], attr)] = value
    return pages


def example_pages():
    path = os.path.join(SOURCE, "examples")
    return {name: open(os.path.join(path, name), "rb").read()
            for name in sorted(os.listdir(path)) if name.endswith(".htm")}


# Typed answers for the dialogue seeds: nothing; Enter everywhere, then save; answers and
# digits, then send; navigation keys; quit; an answer, send, the answer's forms filled in
# (every send is answered with the page), send again and end at the question.
ANSWERS = [b"", b"\n" * 60 + b"1\nsaved\n", b"abc\n1\n0\n2\nxyz\n0\n", b"b\x1bf0\n2\nbq",
           b"q", b"v\n0\n1\n" + b"\n" * 40 + b"0\n3\n"]
# Flags for each answer script: SJIS; undetermined code; EUC with -e; a URL page whose send
# fails; JIS with nkf failing; a URL page whose sends succeed.
FLAGS = [0x00, 0x06, 0x05, 0x88, 0x12, 0x80]


# Seeds of the line editor: (flags, columns, rows, default, keys). Flags: 0x01 UTF-8, 0x02 a
# text area, 0x04 a password, 0x08 the answers kept, 0x10 the user's editor.
EDITOR_SEEDS = [
    (0x00, 80, 24, "abc", b"\x1b[D\x1b[DX\x7f\x1b[3~\x01\x05\x15\x0b\x17\r"),
    (0x01, 40, 10, "\u5c71\u7530abc", "日本語\x1b[H\x1b[F\x08\x1bOD\r".encode("utf-8")),
    (0x0B, 20, 4, "one\ntwo", b"\n\x1b\r\x1b[A\x1b[Bx\x1b[200~a\r\nb\x1b[201~\r\x1b[A\r"),
    (0x04, 30, 5, "secret", b"pw\x1b[200~pasted\x1b[201~\r"),
    (0x18, 10, 3, "", b"\x18\x05" + b"x" * 300 + b"\x1b[1;5C\x1b[[A\x1bx\x04\x04"),
    (0x01, 200, 24, "", "caf\u00e9\r\x05\x15ok\r".encode("utf-8") + b"\xff\xe6\x97\r"),
]


def editor_seed(flags, columns, rows, default, keys):
    default = default.encode("cp932")
    return bytes([flags, columns - 2, rows - 2, len(default)]) + default + keys


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    pages = {}
    pages.update(generated_pages())
    pages.update(test_pages())
    pages.update(example_pages())
    for target in ("scan", "dialogue", "line_editor"):
        os.makedirs(os.path.join(out, target), exist_ok=True)
    for k, seed in enumerate(EDITOR_SEEDS):
        write(os.path.join(out, "line_editor", "keys-%d" % k), editor_seed(*seed))
    for name, page in sorted(pages.items()):
        if isinstance(page, str):
            page = page_bytes(page)
        safe = "".join(c if c.isalnum() or c in "-_." else "_" for c in name)
        write(os.path.join(out, "scan", safe), page)
        dialogue_page = page[:DIALOGUE_PAGE_MAX]
        for k, (flags, answers) in enumerate(zip(FLAGS, ANSWERS)):
            header = bytes([flags, len(dialogue_page) & 0xFF, len(dialogue_page) >> 8])
            write(os.path.join(out, "dialogue", "%s-%d" % (safe, k)),
                  header + dialogue_page + answers)
    print("%d pages in %s" % (len(pages), out))


if __name__ == "__main__":
    main()
