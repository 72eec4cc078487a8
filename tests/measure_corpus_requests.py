"""Measures vorna's default request for every form of the corpus of real pages against the one
headless Chromium sends (tests/browser.py). Run by hand after a build; it is not a ctest test:

    python3 tests/measure_corpus_requests.py [-v] [PAGE ...]

PAGE names pages of the corpus (all of them when none is named); -v shows both requests of
every form that differs. The environment as for the tests: VORNA_BUILD_DIR (default build/),
VORNA_CORPUS_DIR, VORNA_CHROMIUM. Needs Chromium, the real nkf and the built vorna and httpget.

Each page is served on 127.0.0.1 at one short URL (/p/N.html, Content-Type text/html without a
charset, as a plain static server sends it), so that a relative action resolves to the same
URL for both. Chromium gives the default submission of each form: every control at its
default, Enter pressed (see tests/browser.py for the forms Enter alone does not send).
vorna runs with -e on the same URL, with the real nkf, and the real httpget fetches the page;
the dialogue is answered through a pipe the way a user who only presses Enter answers it:
Enter at every text field (the default stays), at every choice (the choice marked stays; the
first submit button at the button question), "2" (next form) at the menu of forms 1 to k-1 and
Enter (send) at the menu of form k. The prompts are recognised in vorna's output by their
texts in src/common/text_list.h. A stand-in httpget keeps the order file and its body instead of
sending them. Where a choice has nothing marked, Enter leaves it so, as a browser leaves it
(the script says so).

Compared, per form: the method; the URL before its query, percent-escapes decoded; the pairs
of the query (GET) or of the body (POST) in order, each name and value decoded from the
form's encoding and then compared byte for byte. The first difference is printed. The totals
count the forms whose requests agree so, and among them those whose bytes agree as sent.
"""

import argparse
import collections
import os
import re
import select
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer  # noqa: E402
from harness import (BUILD_DIR, FAKE_REAL_NKF, REAL_NKF, SOURCE_DIR, VORNA, Sandbox,  # noqa: E402
                     corpus_dir, no_corpus, program_texts)

# How long vorna may stay silent before a run counts as stuck.
QUIET_LIMIT = 20.0


# ---- vorna's texts, as its output holds them -------------------------------------------------

TEXTS = {name: sjis for name, (_, sjis) in program_texts().items()}


def prompt_pattern(text):
    """A regular expression for a text whose printf numbers (%d) and strings (%s) vary."""
    parts = re.split(rb"(%d|%s)", text)
    return b"".join({b"%d": rb"\d+", b"%s": rb"[^\r\n]*?"}.get(p, re.escape(p)) for p in parts)


# Each prompt of the dialogue, by the text that ends it on the output (VornaRun._answer says
# what is typed at each), and the walk's return to the first form. The text prompt is printed
# twice over itself, the default between; the second one waits for the line.
PROMPTS = [
    ("text", re.compile(re.escape(b"\r" + TEXTS["kTextEnterPlease"] + b">"))),
    ("choice", re.compile(prompt_pattern(TEXTS["kTextSingleChoicePrompt"]))),
    ("page", re.compile(re.escape(TEXTS["kTextNextListPrompt"]))),
    ("menu", re.compile(re.escape(TEXTS["kTextMenu"] + TEXTS["kTextMenuPrompt"] + b">"))),
    ("wrapped", re.compile(re.escape(TEXTS["kTextWrapped"]))),
]
# A listed item that is marked: a checked radio or checkbox, a selected option.
MARKED_ITEM = re.compile(rb"\n\d+ (?:%s)" % b"|".join(
    re.escape(TEXTS[name]) for name in ("kMarkRadioOn", "kMarkCheckOn", "kMarkOptionOpenOn")))


# ---- One run of vorna ------------------------------------------------------------------------

# The stand-in httpget: fetching the page, the real one; sending an order (@NAME), it keeps the
# order file and its body in the capture directory instead.
HTTPGET_BEHAVIOUR = """import shutil
if args[1].startswith("@"):
    order = args[1][1:]
    for name in (order, order + ".bod"):
        if os.path.exists(name):
            shutil.copy(name, os.path.join(%r, os.path.basename(name)))
else:
    os.execv(%r, ["httpget.exe"] + args[1:])
"""


class VornaRun:
    """vorna on a page URL with -e, answered like a user who presses Enter everywhere, up to the
    menu of form `form`, where Enter sends (form None: "2" at every menu until the walk wraps,
    which counts the forms offered). Afterwards: `forms_seen`, `notes`, `order`, `body`,
    `failure` (why no request came of it, or None)."""

    def __init__(self, url, form):
        self.url, self.form = url, form
        self.forms_seen = 0
        self.notes = []
        self.order = self.body = self.failure = None

    def run(self):
        box = Sandbox()
        try:
            capture = box.file("capture")
            os.mkdir(capture)
            box.fake("httpget", HTTPGET_BEHAVIOUR % (capture, os.path.join(BUILD_DIR, "httpget")))
            box.fake("esewww")
            box.fake("nkf", FAKE_REAL_NKF)
            process = subprocess.Popen([VORNA, "-e", self.url], cwd=box.dir,
                                       env=box.environment(), stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                output, errors = self._talk(process)
            finally:
                if process.poll() is None:
                    process.kill()
                process.wait()
                for stream in (process.stdin, process.stdout, process.stderr):
                    stream.close()
            self._collect(capture, process.returncode, output, errors)
        finally:
            box.close()
        return self

    def _talk(self, process):
        """Answers the prompts as they appear; returns (standard output, standard error)."""
        output, errors = bytearray(), bytearray()
        answered = 0   # the output up to here has been answered
        streams = {process.stdout.fileno(): output, process.stderr.fileno(): errors}
        quiet_since = time.monotonic()
        while streams:
            ready = select.select(list(streams), [], [], 0.5)[0]
            for fd in ready:
                data = os.read(fd, 65536)
                if data:
                    streams[fd] += data
                    quiet_since = time.monotonic()
                else:
                    del streams[fd]
            while True:
                found = self._next_prompt(output, answered)
                if found is None:
                    break
                kind, end = found
                answer = self._answer(kind, output[answered:end])
                answered = end
                if answer is None:
                    return bytes(output), bytes(errors)
                try:
                    process.stdin.write(answer)
                    process.stdin.flush()
                except BrokenPipeError:
                    pass
            if time.monotonic() - quiet_since > QUIET_LIMIT:
                self.failure = "vorna stuck, its last output: %r" % bytes(output[-200:])
                return bytes(output), bytes(errors)
        return bytes(output), bytes(errors)

    @staticmethod
    def _next_prompt(output, start):
        """(kind, end) of the first prompt in output[start:], or None."""
        best = None
        for kind, pattern in PROMPTS:
            match = pattern.search(output, start)
            if match and (best is None or match.start() < best[0]):
                best = (match.start(), kind, match.end())
        return best and best[1:]

    def _answer(self, kind, before):
        """The keys for a prompt of `kind`, `before` being the output since the last answer;
        None ends the run."""
        if kind == "menu":
            self.forms_seen += 1
            return b"\n" if self.forms_seen == self.form else b"2\n"
        if kind == "wrapped":
            if self.form is not None:
                self.failure = "vorna offers %d forms only" % self.forms_seen
            return None
        if kind == "choice" and not MARKED_ITEM.search(before) and self.forms_seen + 1 == self.form:
            self.notes.append("a choice with nothing marked left so")
        return b"\n"

    def _collect(self, capture, returncode, output, errors):
        if self.form is None or self.failure:
            return
        order = os.path.join(capture, "__ORDER_")
        if not os.path.exists(order):
            self.failure = "no request (exit %d): %r" % (returncode, (errors or output)[-200:])
            return
        with open(order, "rb") as f:
            self.order = f.read()
        if os.path.exists(order + ".bod"):
            with open(order + ".bod", "rb") as f:
                self.body = f.read()

    def request(self):
        """(method, URL, body) of the order file, or None."""
        if self.order is None:
            return None
        lines = dict(line.split(b": ", 1) for line in self.order.split(b"\r\n") if b": " in line)
        method = lines[b"Method"].decode("ascii")
        return method, lines[b"URI"], self.body if method == "POST" else b""


# ---- Comparing requests ----------------------------------------------------------------------

def url_pairs(text):
    """The name/value pairs of an application/x-www-form-urlencoded text, decoded."""
    if not text:
        return []
    pairs = []
    for piece in text.split(b"&"):
        name, _, value = piece.partition(b"=")
        pairs.append(tuple(urllib.parse.unquote_to_bytes(t.replace(b"+", b" ").decode("latin-1"))
                           for t in (name, value)))
    return pairs


def multipart_pairs(body, content_type):
    """The name/value pairs of a multipart/form-data body (a file part's value: its content)."""
    boundary = content_type.partition("boundary=")[2].encode()
    pairs = []
    for part in body.split(b"--" + boundary)[1:-1]:
        head, _, value = part[2:].partition(b"\r\n\r\n")
        name = re.search(rb'name="([^"]*)"', head)
        pairs.append((name.group(1) if name else b"", value[:-2]))
    return pairs


def chromium_parts(request):
    """(method, URL before the query, pairs, how the pairs are sent) of Chromium's request."""
    url = request.url.encode("ascii")
    if request.method == "GET":
        base, _, query = url.partition(b"?")
        return "GET", base, url_pairs(query), "query"
    kind = (request.content_type or "").split(";")[0].strip()
    if kind == "multipart/form-data":
        return "POST", url, multipart_pairs(request.body, request.content_type), kind
    if kind == "text/plain":
        return "POST", url, [tuple(line.split(b"=", 1)) for line in request.body.split(b"\r\n")
                             if line], kind
    return "POST", url, url_pairs(request.body), "body"


def vorna_parts(request):
    method, uri, body = request
    if method == "GET":
        base, _, query = uri.partition(b"?")
        return "GET", base, url_pairs(query), "query"
    return "POST", uri, url_pairs(body), "body"


def first_difference(ours, theirs):
    """(kind, text) of the first way vorna's request (vorna_parts) differs from Chromium's
    (chromium_parts), or None when they agree."""
    if ours[0] != theirs[0]:
        return "method", "method: vorna %s, Chromium %s" % (ours[0], theirs[0])
    if unquote(ours[1]) != unquote(theirs[1]):
        return "URL", "URL: " + parting(unquote(ours[1]), unquote(theirs[1]))
    if theirs[3] not in ("query", "body"):
        return "encoding", "Chromium sends the pairs as %s, vorna urlencoded" % theirs[3]
    a, b = ours[2], theirs[2]
    for i, (x, y) in enumerate(zip(a, b)):
        if x[0] == y[0] and x[1] != y[1]:
            return "a value", "pair %d %s: %s" % (i + 1, show(x[0], 30), parting(x[1], y[1]))
        if x != y:
            return "another pair", "pair %d: vorna %s, Chromium %s" % (i + 1, show_pair(x),
                                                               show_pair(y))
    if len(a) != len(b):
        who, more, fewer = ("vorna", a, b) if len(a) > len(b) else ("Chromium", b, a)
        return "pairs more", "%s sends %d pairs more, from pair %d: %s" % (
            who, len(more) - len(fewer), len(fewer) + 1,
            ", ".join(show_pair(p) for p in more[len(fewer):len(fewer) + 3]))
    return None


def parting(ours, theirs):
    """Where two texts part: the one cut short, or both from their first differing byte."""
    common = 0
    while common < min(len(ours), len(theirs)) and ours[common] == theirs[common]:
        common += 1
    if common == len(ours):
        return "vorna's is cut to %d of Chromium's %d bytes, before %s" % (
            common, len(theirs), show(theirs[common:], 40))
    if common == len(theirs):
        return "vorna's has %d bytes more than Chromium's %d: %s" % (
            len(ours) - common, common, show(ours[common:], 40))
    start = max(0, common - 12)
    return "from byte %d: vorna %s, Chromium %s" % (common, show(ours[start:], 40),
                                                    show(theirs[start:], 40))


def unquote(url):
    return urllib.parse.unquote_to_bytes(url.decode("latin-1"))


def show(data, limit=70):
    text = repr(data)[2:-1]
    return text if len(text) <= limit else text[:limit] + "..."


def show_pair(pair):
    return show(pair[0], 30) + "=" + show(pair[1], 40)


def same_bytes(ours, theirs):
    """vorna's request and Chromium's are the same bytes: method, URL, body."""
    method, uri, body = ours
    return (method == theirs.method and uri == theirs.url.encode("ascii")
            and body == theirs.body)


# ---- The measurement -------------------------------------------------------------------------

def measure(pages, verbose):
    totals = {"forms": 0, "same": 0, "bytes": 0}
    kinds = collections.Counter()   # forms by the kind of their first difference
    with PageServer() as server, Browser() as browser:
        for number, (name, path) in enumerate(pages, 1):
            with open(path, "rb") as f:
                url = server.add("/p/%d.html" % number, f.read(), "text/html")
            theirs = browser.default_submissions(url)
            offered = VornaRun(url, None).run().forms_seen
            for k in range(1, max(len(theirs), offered) + 1):
                kind, line, exact = compare_form(url, k, theirs, offered, verbose)
                print("%s form %d: %s" % (name, k, line))
                same = kind == "equal"
                kinds[kind] += not same
                totals["forms"] += k <= len(theirs)
                totals["same"] += same
                totals["bytes"] += exact
            sys.stdout.flush()
    print("\n%(same)d of %(forms)d forms: vorna sends Chromium's request (method, URL, pairs in "
          "order); %(bytes)d of them byte for byte" % totals)
    print("The others by their first difference: " +
          ", ".join("%s %d" % (kind, n) for kind, n in kinds.most_common() if n))


def compare_form(url, k, theirs, offered, verbose):
    """(kind of difference or "equal", the line for form k, same bytes)."""
    if k > len(theirs):
        return "forms found", "only vorna offers it (Chromium sees %d forms)" % len(theirs), False
    submission = theirs[k - 1]
    note = " [Chromium: %s: %s]" % (submission.trigger, submission.note) if submission.note else ""
    if k > offered:
        return "forms found", "vorna offers %d forms only%s" % (offered, note), False
    run = VornaRun(url, k).run()
    notes = "".join(" [vorna: %s]" % n for n in run.notes) + note
    if submission.request is None:
        return "nothing sent", "Chromium sends nothing%s" % notes, False
    if run.failure:
        return "vorna failed", "vorna: %s%s" % (run.failure, notes), False
    ours, chromium = run.request(), submission.request
    difference = first_difference(vorna_parts(ours), chromium_parts(chromium))
    if difference is None:
        exact = same_bytes(ours, chromium)
        return "equal", "equal" + ("" if exact else " (bytes differ)") + notes, exact
    if verbose:
        notes += "\n    vorna:    %s %s %r\n    Chromium: %s %s %r" % (
            ours[0], show(ours[1], 200), ours[2][:300], chromium.method, chromium.url[:200],
            chromium.body[:300])
    return difference[0], difference[1] + notes, False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-v", "--verbose", action="store_true",
                        help="show both requests of every form that differs")
    parser.add_argument("pages", nargs="*", help="pages of the corpus (default: all)")
    args = parser.parse_args()
    directory = corpus_dir()
    if directory is None:
        sys.exit(no_corpus())
    if not os.access(VORNA, os.X_OK) or REAL_NKF is None:
        sys.exit("needs the built vorna (%s) and nkf on PATH" % VORNA)
    names = args.pages or sorted(os.listdir(directory))
    measure([(name, os.path.join(directory, name)) for name in names], args.verbose)


if __name__ == "__main__":
    main()
