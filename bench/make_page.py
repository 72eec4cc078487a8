#!/usr/bin/env python3
"""Writes a Shift-JIS test page of a given size for the scanner benchmark.

The page is what a large portal or catalogue page looks like after nkf: mostly ordinary markup
(div, p, a, table, td, img, span, br, lists, headings, a little script) with attributes,
entities, comments and Japanese text, plus up to 26 forms of realistic fields (text, password,
hidden, radio groups, checkboxes, selects with options, textareas, submit and reset buttons)
spread evenly over the page. Every form is of the size real forms are (fewer than 1024 records,
a data file below 64 KB), as it was when those were the limits of a form, so that pages stay
the same from version to version and timings compare.

The same size, seed and options always give the same bytes.

    bench/make_page.py 64M page.html [--seed 7] [--forms 26] [--crlf]
"""

import argparse
import random
import sys

# What one form holds at most: its records and its data file (the sizes of a real form).
MAX_FORM_RECORDS = 900
MAX_FORM_BYTES = 60000
# No block outside a form is longer than this; the page is filled up to its size after them.
MAX_BLOCK_BYTES = 16384
# Blocks outside forms are drawn from a pool of this many, made once: a big page is built in
# seconds, and about a megabyte of distinct markup is more than any predictor can learn.
BLOCK_POOL = 1500
FILL_FRAME = b"<!--  -->\n"


def parse_size(text):
    """'64M', '512K', '1000' -> bytes."""
    units = {"K": 1024, "M": 1024 * 1024, "G": 1024 * 1024 * 1024}
    text = text.strip().upper()
    if text and text[-1] in units:
        return int(text[:-1]) * units[text[-1]]
    return int(text)


class Words:
    """Pools of Japanese and ASCII words, built from code point ranges (no literal text)."""

    def __init__(self, rng):
        hiragana = [chr(c) for c in range(0x3041, 0x3094)]
        katakana = [chr(c) for c in range(0x30A1, 0x30F5)]
        kanji = []
        for c in range(0x4E00, 0x9FA0, 7):  # a spread of the common ideographs
            try:
                if len(chr(c).encode("cp932")) == 2:
                    kanji.append(chr(c))
            except UnicodeEncodeError:
                pass
        def word(pool, lo, hi):
            return "".join(rng.choice(pool) for _ in range(rng.randint(lo, hi)))
        self.japanese = [word(kanji, 1, 3) for _ in range(600)]
        self.japanese += [word(hiragana, 1, 4) for _ in range(600)]
        self.japanese += [word(katakana, 2, 6) for _ in range(300)]
        self.japanese = [w.encode("cp932") for w in self.japanese]
        self.comma = chr(0x3001).encode("cp932")
        self.stop = chr(0x3002).encode("cp932")
        self.ascii = [w.encode() for w in (
            "news", "info", "shop", "item", "price", "search", "login", "member", "support",
            "2024", "Tokyo", "Osaka", "PC", "DVD", "Web", "PDF", "new", "sale", "top", "menu",
            "USB", "HDD", "CPU", "mail", "blog", "ranking", "review", "campaign", "free")]
        self.rng = rng

    def jp(self, n):
        return b"".join(self.rng.choice(self.japanese) for _ in range(n))

    def sentence(self):
        """Japanese text with the odd ASCII word, commas and a full stop."""
        rng = self.rng
        parts = []
        for _ in range(rng.randint(2, 6)):
            parts.append(self.jp(rng.randint(2, 5)))
            if rng.random() < 0.3:
                parts.append(rng.choice(self.ascii))
            parts.append(self.comma)
        parts[-1] = self.stop
        return b"".join(parts)

    def name(self):
        return self.rng.choice(self.ascii).decode().lower()


ENTITIES = [b"&amp;", b"&nbsp;", b"&lt;", b"&gt;", b"&quot;", b"&copy;", b"&#12354;", b"&#x3042;"]


class Page:
    """Builds the page block by block."""

    def __init__(self, rng, newline):
        self.rng = rng
        self.w = Words(rng)
        self.nl = newline
        self.serial = 0

    def n(self):
        self.serial += 1
        return self.serial

    def lines(self, *parts):
        return self.nl.join(parts) + self.nl

    # --- markup outside forms ----------------------------------------------------------------

    def text(self):
        """A sentence with entities, links and spans mixed in."""
        rng, w = self.rng, self.w
        out = [w.sentence()]
        for _ in range(rng.randint(0, 3)):
            r = rng.random()
            if r < 0.3:
                out.append(rng.choice(ENTITIES))
            elif r < 0.6:
                out.append(b'<a href="/%s/%d.html" title="%s">%s</a>'
                           % (w.name().encode(), self.n(), w.jp(2), w.jp(rng.randint(1, 3))))
            elif r < 0.8:
                out.append(b'<span class="%s">%s</span>' % (w.name().encode(), w.jp(2)))
            else:
                out.append(b"<b>%s</b>" % w.jp(1))
            out.append(w.sentence())
        return b"".join(out)

    def paragraph_block(self):
        rng = self.rng
        body = [b'<div class="section" id="s%d">' % self.n()]
        for _ in range(rng.randint(1, 4)):
            if rng.random() < 0.2:
                body.append(b"<h3>%s</h3>" % self.w.jp(2))
            body.append(b"<p>" + self.text() + b"</p>")
            if rng.random() < 0.3:
                body.append(self.text() + b"<br>")
        body.append(b"</div>")
        return self.lines(*body)

    def table_block(self):
        rng, w = self.rng, self.w
        rows = [b'<table border="0" cellpadding="2" cellspacing="0" width="100%">']
        for _ in range(rng.randint(2, 8)):
            cells = []
            for _ in range(rng.randint(2, 4)):
                r = rng.random()
                if r < 0.3:
                    cell = b'<img src="/img/%s%d.gif" width="16" height="16" alt="%s">%s' % (
                        w.name().encode(), self.n(), w.jp(1), w.jp(2))
                elif r < 0.6:
                    cell = b'<a href="/item/%d.html">%s</a>' % (self.n(), w.jp(2))
                else:
                    cell = self.text()
                cells.append(b'<td class="c%d" align="left">%s</td>' % (rng.randint(1, 4), cell))
            rows.append(b"<tr>" + b"".join(cells) + b"</tr>")
        rows.append(b"</table>")
        return self.lines(*rows)

    def list_block(self):
        rng, w = self.rng, self.w
        items = [b'<ul class="menu">']
        for _ in range(rng.randint(3, 10)):
            items.append(b'<li><a href="/%s/">%s</a> %s</li>' % (w.name().encode(), w.jp(2),
                                                                  rng.choice(ENTITIES)))
        items.append(b"</ul>")
        return self.lines(*items)

    def comment_block(self):
        # No "form" in here: a form start tag in a comment before a form opens one.
        return self.lines(b"<!-- %s %d: %s -->" % (self.w.name().encode(), self.n(),
                                                     self.w.jp(3)))

    def script_block(self):
        return self.lines(b'<script type="text/javascript">',
                          b"<!--",
                          b"function f%d(a, b) { if (a < b && b > 0) return a; return b; }"
                          % self.n(),
                          b"// -->",
                          b"</script>")

    def block(self):
        out = self.any_block()
        assert len(out) <= MAX_BLOCK_BYTES
        return out

    def any_block(self):
        r = self.rng.random()
        if r < 0.45:
            return self.paragraph_block()
        if r < 0.70:
            return self.table_block()
        if r < 0.85:
            return self.list_block()
        if r < 0.95:
            return self.comment_block()
        return self.script_block()

    # --- forms ---------------------------------------------------------------------------------

    def field(self):
        """One field row of a form; the value strings stay short, as on real forms."""
        rng, w = self.rng, self.w
        k = self.n()
        label = b'<td class="label">%s</td>' % w.jp(rng.randint(1, 3))
        r = rng.random()
        if r < 0.25:
            field = b'<input type="text" name="t%d" size="%d" value="%s">' % (
                k, rng.choice((10, 20, 40)), w.jp(1) if rng.random() < 0.3 else b"")
        elif r < 0.32:
            field = b'<input type="password" name="pw%d" size="12" maxlength="16">' % k
        elif r < 0.42:
            field = b'<input type="hidden" name="h%d" value="%s%d">' % (k, w.name().encode(),
                                                                      rng.randint(0, 99999))
        elif r < 0.60:
            choices = []
            for i in range(rng.randint(2, 5)):
                choices.append(b'<input type="radio" name="r%d" value="%d"%s>%s' % (
                    k, i, b" checked" if i == 0 else b"", w.jp(1)))
            field = b" ".join(choices)
        elif r < 0.75:
            boxes = []
            for i in range(rng.randint(1, 4)):
                boxes.append(b'<input type="checkbox" name="c%d_%d" value="1">%s<br>' % (
                    k, i, w.jp(2)))
            field = self.nl.join(boxes)
        elif r < 0.92:
            options = [b'<select name="s%d"%s>' % (k, b" multiple size=4" if rng.random() < 0.2
                                                    else b"")]
            for i in range(rng.randint(3, 47)):
                options.append(b'<option value="%d"%s>%s' % (
                    i, b" selected" if i == 1 else b"", w.jp(1)))
            options.append(b"</select>")
            field = self.nl.join(options)
        else:
            field = b'<textarea name="m%d" rows="4" cols="40">%s</textarea>' % (k, w.jp(2))
        return b"<tr>" + label + b"<td>" + field + b"</td></tr>"

    def form(self):
        rng, w = self.rng, self.w
        k = self.n()
        head = b'<form action="/cgi-bin/%s%d.cgi" method="%s" name="f%d">' % (
            w.name().encode(), k, rng.choice((b"post", b"get", b"POST")), k)
        body = [head, b"<p>" + self.text() + b"</p>",
                b'<table border="1" cellpadding="3">',
                b'<tr><td class="label">%s</td><td><input type="text" name="name" size="30">'
                b"</td></tr>" % w.jp(2)]  # every form asks something first
        for _ in range(rng.randint(6, 30)):
            body.append(self.field())
            if rng.random() < 0.2:
                body.append(b'<tr><td colspan="2">%s</td></tr>' % self.text())
        body.append(b'<tr><td colspan="2" align="center"><input type="submit" name="send" '
                    b'value="%s"> <input type="reset" value="%s"></td></tr>' % (w.jp(1),
                                                                                w.jp(1)))
        body.append(b"</table>")
        body.append(b"</form>")
        out = self.lines(*body)
        records = sum(out.count(t) for t in (b"<input", b"<option", b"<select", b"<br",
                                             b"<p", b"<table", b"<tr")) + 1
        assert records < MAX_FORM_RECORDS and len(out) < MAX_FORM_BYTES, (records, len(out))
        return out

    # --- the whole page ------------------------------------------------------------------------

    def head(self):
        return self.lines(
            b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
            b"<html lang=\"ja\">", b"<head>",
            b'<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">',
            b'<meta name="keywords" content="%s">' % self.w.jp(3),
            b"<title>%s</title>" % self.w.jp(3),
            b'<link rel="stylesheet" href="/css/main.css" type="text/css">',
            b"</head>", b'<body bgcolor="#ffffff" text="#000000">')

    def tail(self):
        return self.lines(b"<hr>", b"<address>%s&copy;2024</address>" % self.w.jp(2),
                          b"</body>", b"</html>")


def make_page(size, seed, forms, crlf):
    page = Page(random.Random(seed), b"\r\n" if crlf else b"\n")
    head, tail = page.head(), page.tail()
    parts = [head]
    written = len(head)
    # Blocks are added while a whole one surely fits; a comment then fills the page up to its
    # size exactly. Form i goes in once the body has reached (i + 1/2) / forms of its length.
    room = size - len(tail) - MAX_BLOCK_BYTES
    marks = [len(head) + (room - len(head)) * (2 * i + 1) // (2 * forms) for i in range(forms)]
    pool = [page.block() for _ in range(BLOCK_POOL)]
    placed = 0
    while written < room or placed < forms:
        if placed < forms and written >= marks[placed]:
            part = page.form()
            placed += 1
        else:
            part = page.rng.choice(pool)
        parts.append(part)
        written += len(part)
    fill = size - written - len(tail)
    if fill >= len(FILL_FRAME):
        parts.append(b"<!-- " + b"x" * (fill - len(FILL_FRAME)) + b" -->\n")
    elif fill > 0:
        parts.append(b"\n" * fill)
    parts.append(tail)
    return b"".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("size", help="page size in bytes, or with K, M or G")
    parser.add_argument("output", help="file to write")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--forms", type=int, default=26, help="forms in the page (0 to 26)")
    parser.add_argument("--crlf", action="store_true", help="end lines with CR LF")
    args = parser.parse_args()
    if not 0 <= args.forms <= 26:
        parser.error("--forms must be 0 to 26")
    data = make_page(parse_size(args.size), args.seed, args.forms, args.crlf)
    with open(args.output, "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
