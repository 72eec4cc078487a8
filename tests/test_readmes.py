"""README.md and README.ja.md tell a user the same facts: the same commands, options,
environment variables, exit codes and files left behind; the English and Japanese man pages
name the same options and exit codes.

The facts are read from code only (code spans and code blocks), where a command stands as it
is typed, so that prose about a program in either language never counts as one of its
command lines. The sections that the English README gives in full and the Japanese one sums up
in a paragraph that points to them are left out on both sides.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import SOURCE_DIR, system_limits  # noqa: E402

# Developer sections: in full in English, summed up in Japanese.
SUMMED_UP = {"en": {"Performance", "Bad pages, faults and fuzzing", "Inside"},
             "ja": {"壊れたページと障害への備え", "性能と内部の構造"}}
EXIT_CODES = {"en": "Exit codes", "ja": "終了コード"}
FILES_LEFT = {"en": "Files it leaves", "ja": "残るファイル"}

# The first word of a command line, ".exe" aside; the last five named alone are a mention of
# the program, not a command.
PROGRAMS = {"make", "fuzz/run", "apt", "apt-get", "dpkg", "man", "vorna", "httpget", "esewww",
            "nkf"}
RUN_ALONE = {"make", "fuzz/run"}
# Programs whose options the READMEs explain.
OWN_OPTIONS = {"vorna", "httpget", "esewww", "nkf"}
OPTION = re.compile(r"(?<![\w./-])--?[A-Za-z][A-Za-z0-9]*(?:-[A-Za-z0-9]+)*", re.ASCII)
NAME = r"[A-Z][A-Z0-9_]+"
VARIABLE = re.compile(r"\$(%s)|(?<![\w$-])(%s)=" % (NAME, NAME), re.ASCII)
SPAN = re.compile(r"`([^`]+)`")


def sections(text):
    """[title, heading level, lines] of each part of a Markdown text, the part before the
    first heading first; a '#' line inside a code block is no heading."""
    parts, fenced = [["", 0, []]], False
    for line in text.splitlines():
        fenced ^= line.startswith("```")
        heading = None if fenced else re.match(r"(#+) (.*)", line)
        if heading:
            parts.append([heading.group(2).strip(), len(heading.group(1)), []])
        else:
            parts[-1][2].append(line)
    return parts


def without(parts, titles):
    """The parts, less those called one of `titles` and the subsections under them."""
    kept, skip_below = [], None
    for part in parts:
        if skip_below is not None and part[1] > skip_below:
            continue
        skip_below = part[1] if part[0] in titles else None
        if skip_below is None:
            kept.append(part)
    return kept


def code(parts):
    """Every line of a code block and every code span (also one broken over lines, with its
    blanks made single), in order."""
    pieces = []
    for _, _, lines in parts:
        fenced, prose = False, []
        for line in lines + ["```"]:
            if line.startswith("```"):
                if not fenced:
                    pieces += [" ".join(s.split()) for s in SPAN.findall("\n".join(prose))]
                    prose = []
                fenced = not fenced
            elif fenced:
                pieces.append(line)
            else:
                prose.append(line)
    return pieces


def program(words):
    """The program a command line starts, after variable settings and sudo, or None."""
    words = [w for w in words if not re.match(r"\w+=", w)]
    if words[:1] == ["sudo"]:
        words = words[1:]
    name = words[0][:-4] if words and words[0].endswith(".exe") else words[0] if words else ""
    if name in PROGRAMS and (len(words) > 1 or name in RUN_ALONE):
        return name
    return None


def commands(pieces):
    """The command lines in the code pieces: ASCII lines (a console's Japanese text is no
    command) that start one of PROGRAMS, shell comments dropped."""
    lines = (re.sub(r"(^|\s)#.*", "", piece).split() for piece in pieces)
    return {" ".join(words) for words in lines
            if words and " ".join(words).isascii() and program(words)}


def options(pieces):
    """The options in the command lines of OWN_OPTIONS, and code spans that are an option."""
    found = set()
    for piece in pieces:
        words = piece.split()
        if words and (words[0].startswith("-") or program(words) in OWN_OPTIONS):
            found.update(OPTION.findall(piece))
    return found


def variables(pieces):
    """Names in capitals in code: $NAME, NAME=value, or a code span that is one name with an
    underscore in it (a file such as `VERSION` is no variable)."""
    found = {piece for piece in pieces if re.fullmatch(NAME, piece) and "_" in piece}
    for piece in pieces:
        found.update(a or b for a, b in VARIABLE.findall(piece))
    return found


def first_column(parts, title):
    """The first cells of the table in the section called `title`, the header row aside."""
    for name, _, lines in parts:
        if name == title:
            rows = [line for line in lines if line.startswith("|")]
            return [row.split("|")[1].strip() for row in rows[2:]]
    return []


def readme_facts(text, lang):
    parts = without(sections(text), SUMMED_UP[lang])
    pieces = code(parts)
    return {"commands": commands(pieces),
            "options": options(pieces),
            "environment variables": variables(pieces),
            "exit codes": set(first_column(parts, EXIT_CODES[lang])),
            "files left behind": {span for cell in first_column(parts, FILES_LEFT[lang])
                                  for span in SPAN.findall(cell)}}


def roff_lines(page):
    """The lines of a man page without comments, with \\- as - and font changes dropped."""
    lines = []
    for line in page.splitlines():
        if not line.startswith(('.\\"', "'\\\"")):
            line = re.sub(r"\\f(\[[^]]*\]|\(..|.)|\\&", "", line.replace("\\-", "-"))
            lines.append(line)
    return lines


MAN_EXIT_HEADING = re.compile(r'^\.SH\s+"?(EXIT (STATUS|CODES?|VALUES?)|終了(ステータス|コード|状態))')


def man_exit_codes(lines):
    """The numbers that head an entry of the exit status section: the tag after .TP or .TQ,
    the tag of .IP, or the first cell of a tbl row."""
    codes, inside, tag_next, table = set(), False, False, False
    for line in lines:
        if line.startswith(".SH"):
            inside = bool(MAN_EXIT_HEADING.match(line))
        elif inside:
            table = (table or line.startswith(".TS")) and not line.startswith(".TE")
            tag = (line[4:] if line.startswith(".IP ") else line if tag_next else
                   line.split("\t")[0] if table and "\t" in line else "")
            tag_next = line.startswith((".TP", ".TQ"))
            number = re.match(r'(\.B\w* +)?"?(\d+)\b', tag)
            if number:
                codes.add(number.group(2))
    return codes


def man_facts(page):
    lines = roff_lines(page)
    return {"options": set(OPTION.findall("\n".join(lines))),
            "exit codes": man_exit_codes(lines)}


def differences(one, other, names):
    """(kind, the one that has them, the one that lacks them, the items), kind by kind."""
    found = []
    for kind in one:
        for have, lack, has, lacks in ((one, other) + names, (other, one) + names[::-1]):
            if have[kind] - lack[kind]:
                found.append((kind, has, lacks, sorted(have[kind] - lack[kind])))
    return found


def read(path):
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as f:
        return f.read()


def report(found):
    return "\n".join("%s in %s that %s lacks: %s" % (kind, has, lacks, ", ".join(items))
                     for kind, has, lacks, items in found)


ESEWWW = "esewww.exe file:///__BODY__ -R__HEAD__"
# A small README: what prose names (vorna -x, PATH, 254), a program's bare name, a file in
# capitals and what a summed-up section holds are no facts; a code span broken over lines is one.
MINI_README = """# vorna

```sh
make demo   # デモを動かす
```

`vorna [-e] <url>
(or htm file)` の `-e` と、`HTTPGET_TIMEOUT` または `$SSL_CERT_FILE`。vorna -x、PATH、
HTTPGET_RETRY、254 は文の中にあるだけです。版は `VERSION` にあります。

| プログラム | 起動のしかた |
|---|---|
| `esewww` | `%s` |

## 終了コード

| コード | どんなとき |
|---|---|
| 0 | 保存した |
| 253 | `q` を押した |

## 残るファイル

| ファイル | 中身 |
|---|---|
| `tmp_txt.$$$` | ページ |
| `__HEAD__`, `__BODY__` | 応答 |

## 性能と内部の構造

`fuzz/run 3600 scan` と `BENCH_RUNS=3 make bench` は README.md にあります。
""" % ESEWWW


class Readmes(unittest.TestCase):
    def test_both_readmes_name_the_same_facts(self):
        english = readme_facts(read("README.md"), "en")
        japanese = readme_facts(read("README.ja.md"), "ja")
        for kind, items in english.items():
            self.assertTrue(items, "nothing found for %s in README.md" % kind)
        found = differences(english, japanese, ("README.md", "README.ja.md"))
        self.assertEqual(found, [], "\n" + report(found))

    def test_the_readmes_state_the_limits_the_program_has(self):
        # Each limit of limits.h stands in both READMEs as its number; the sizes that once cut
        # strings and forms are gone.
        limits = system_limits()
        for path in ("README.md", "README.ja.md"):
            text = read(path)
            for name in ("kMaxString", "kMaxUrl", "kMaxTypedLine"):
                with self.subTest(readme=path, limit=name):
                    self.assertIn(str(limits[name]), text)
            for gone in ("79 characters", "79 bytes", "79 文字", "79 バイト", "26 forms a page",
                         "26 個まで", "1024 elements", "1024 個まで"):
                self.assertFalse(gone in text, "%s still states %r" % (path, gone))

    def test_the_readmes_link_to_each_other(self):
        self.assertIn("[README.ja.md](README.ja.md)", read("README.md"))
        self.assertIn("[README.md](README.md)", read("README.ja.md"))

    def test_the_facts_are_read_from_code_and_what_is_dropped_is_named(self):
        self.assertEqual(readme_facts(MINI_README, "ja"), {
            "commands": {"make demo", "vorna [-e] <url> (or htm file)", ESEWWW},
            "options": {"-e", "-R"},
            "environment variables": {"HTTPGET_TIMEOUT", "SSL_CERT_FILE"},
            "exit codes": {"0", "253"},
            "files left behind": {"tmp_txt.$$$", "__HEAD__", "__BODY__"}})
        cases = [
            ("a row of the exit-code table dropped",
             re.sub(r"(?m)^\| 253 \|.*\n", "", MINI_README), [("exit codes", ["253"])]),
            ("a command line turned into prose",
             MINI_README.replace("`%s`" % ESEWWW, ESEWWW),
             [("commands", [ESEWWW]), ("options", ["-R"])]),
            ("a row of the files table dropped",
             re.sub(r"(?m)^\| `tmp_txt.*\n", "", MINI_README),
             [("files left behind", ["tmp_txt.$$$"])]),
        ]
        for why, altered, lost in cases:
            with self.subTest(why):
                found = differences(readme_facts(MINI_README, "ja"), readme_facts(altered, "ja"),
                                    ("README.ja.md", "the copy"))
                self.assertEqual(found, [(kind, "README.ja.md", "the copy", items)
                                         for kind, items in lost])



# An English page and a Japanese page that has lost the entry of exit code 253 and names it
# only in prose; both name -e in text and as a tag.
MAN_EN = r""".TH VORNA 1
.\" -q is no option: this is a comment
.SH OPTIONS
.TP
.B \-e
offers every form; see \fB\-\-timeout\fR of httpget.
.SH "EXIT STATUS"
.TP
.B 0
the request was saved.
.TP
.B 253
q at a choice prompt.
.IP 255 4
every fatal error, 2 of them
"""
MAN_JA = r""".TH VORNA 1
.SH オプション
.TP
.B \-e
すべてのフォームを示します。httpget の\fB\-\-timeout\fRも見てください。
.SH 終了ステータス
.TS
l l.
0	送らずに保存した
.TE
253 は選択のプロンプトの q です。
.IP 255 4
すべての致命的なエラー
"""


class ManPages(unittest.TestCase):
    def test_the_extraction_names_a_lost_exit_code(self):
        self.assertEqual(man_facts(MAN_EN), {"options": {"-e", "--timeout"},
                                             "exit codes": {"0", "253", "255"}})
        self.assertEqual(differences(man_facts(MAN_EN), man_facts(MAN_JA), ("en", "ja")),
                         [("exit codes", "en", "ja", ["253"])])

    def test_english_and_japanese_pages_name_the_same_options_and_exit_codes(self):
        for name in ("vorna", "httpget", "esewww"):
            english, japanese = "doc/%s.1" % name, "doc/ja/%s.1" % name
            with self.subTest(name):
                absent = [p for p in (english, japanese)
                          if not os.path.exists(os.path.join(SOURCE_DIR, p))]
                if absent:
                    self.skipTest("%s not in this tree" % " and ".join(absent))
                facts = man_facts(read(english)), man_facts(read(japanese))
                if name == "vorna":
                    self.assertTrue(facts[0]["options"] and facts[0]["exit codes"],
                                    "no options or exit codes found in %s" % english)
                found = differences(*facts, (english, japanese))
                self.assertEqual(found, [], "\n" + report(found))


if __name__ == "__main__":
    unittest.main()
