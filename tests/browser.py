"""What headless Chromium sends for the default submission of each form of a page, scripts off:
the reference that vorna's own requests are measured against.

    with Browser() as browser:
        for s in browser.page_submissions(page_bytes, 'text/html; charset=Shift_JIS'):
            s.form, s.trigger, s.request.method, s.request.url, s.request.body

A Browser is one Chromium (`chromium` on PATH, or $VORNA_CHROMIUM), started headless with a
fresh profile in a temporary directory and driven through the DevTools protocol over
--remote-debugging-pipe (JSON messages ended by NUL on descriptors 3 and 4: no library needed).
It serves pages itself (PageServer, 127.0.0.1) or loads any URL, and for every form of the page
loads the page afresh, leaves every control at its default and submits the form the way a user
does who presses Enter (Submission.trigger says how):

- "enter in field": Enter typed in the form's first text field that takes the focus; Chromium's
  implicit submission then presses the form's default button (the first submit button in tree
  order: its pair, or NAME.x=0 and NAME.y=0 for an image button) or, without one, submits the
  form when it is the only field that blocks implicit submission.
- "enter on button": a form without a text field: Enter on its default button, which presses it.
- the same with the note "...; sent with novalidate": Enter sent nothing because the form's
  constraints fail (a required field left empty); it is pressed again with them not checked.
- "requestSubmit(default button)", "requestSubmit()": Enter sends nothing, or there is nowhere
  to press it (a form with no submit button and more than one text field, a disabled default
  button, neither a text field nor a submit button, nothing that takes the focus): the form is
  submitted by the script, its constraints not checked, with the default button as submitter
  unless it is disabled. Submission.note says why.

Every request Chromium makes is held by the Fetch domain before it leaves the browser, the
popups that a form's target opens included: the page's own document goes on to the server,
every other request (images, style sheets, the submission) is failed, so nothing ever reaches a
host but 127.0.0.1 (the host resolver knows no other name either). The submission's method,
full URL, headers and body are recorded as Chromium hands them to the network: the headers are
the request's own (Content-Type, Origin, Referer, User-Agent ...); the connection's (Host,
Content-Length, Connection, Accept-Encoding) are added below that level and are not among them.

The browser is started in a process group of its own, which is killed on every way out; it is
killed too when the process that started it ends without a word.
"""

import base64
import ctypes
import dataclasses
import fcntl
import http.server
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

# Chromium's command line, the profile directory and the DevTools pipe apart.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                  # The URL a form names, not the https:// one Chromium would try first.
                  "--disable-features=HttpsUpgrades"]
# prctl's option that has a process killed when its parent ends (linux/prctl.h).
_PR_SET_PDEATHSIG = 1
# How long a command of the protocol, or a page load, may take.
COMMAND_TIMEOUT = 30.0
# How long after Enter a submission may take to reach the network before it counts as none.
SUBMIT_WAIT = 2.0

# The types of input whose .type Chromium reports for a text field (an unknown type reads as
# "text"): Enter typed in one of them submits its form implicitly.
_TEXT_FIELD_TYPES = ["text", "search", "url", "tel", "email", "password", "number"]

# Page-side helpers, put before each expression below with the form's number (from 0): the
# form, its enabled text fields, and its default button, Chromium's own (":default" matches the
# first submit button in tree order, disabled or not).
_FORM = """const form = document.forms[%%d];
const fields = Array.from(form.elements).filter(e =>
    e.localName === "input" && %s.includes(e.type) && !e.disabled);
const button = Array.from(document.querySelectorAll(":default")).find(e =>
    (e.localName === "input" || e.localName === "button") && e.form === form &&
    (e.type === "submit" || e.type === "image"));
""" % json.dumps(_TEXT_FIELD_TYPES)

# Focuses the first text field that takes the focus, or else the default button; says which.
_FOCUS = """for (const field of fields) {
  field.focus();
  if (document.activeElement === field) return "enter in field";
}
if (button) {
  button.focus();
  if (document.activeElement === button) return "enter on button";
}
return null;"""

# Why Enter sends nothing, or cannot be pressed.
_WHY_NOTHING = """const invalid = Array.from(form.elements).filter(e =>
    e.willValidate && !e.checkValidity()).map(e => e.name || "(no name)");
if (invalid.length) return "the constraints of " + invalid.join(", ") + " fail";
if (button && button.disabled) return "its default button is disabled";
if (!button && fields.length > 1) return "no submit button and " + fields.length + " text fields";
if (!button && !fields.length) return "neither a text field nor a submit button";
return "no field and no button takes the focus";"""

# Submits the form from the script, its constraints not checked, with the default button as
# the submitter unless it is disabled; says how.
_REQUEST_SUBMIT = """form.noValidate = true;
if (button && !button.disabled) {
  form.requestSubmit(button);
  return "requestSubmit(default button)";
}
form.requestSubmit();
return "requestSubmit()";"""


class BrowserError(Exception):
    """Chromium could not be started, did not answer in time, or refused a command."""


@dataclasses.dataclass
class SentRequest:
    """A request as Chromium sends it."""
    method: str        # 'GET', 'POST'
    url: str           # the full URL, query included, fragment left out
    headers: dict      # the request's own headers, name -> value, as Chromium names them
    body: bytes        # the body exactly as sent, b'' for none

    @property
    def content_type(self):
        return next((v for k, v in self.headers.items() if k.lower() == "content-type"), None)


@dataclasses.dataclass
class Submission:
    """The default submission of one form."""
    form: int                 # the form's number in document order, from 1
    trigger: str              # "enter in field", "enter on button", "requestSubmit(...)"
    note: str                 # why Enter alone did not send it, or "" when it did
    request: SentRequest      # what was sent, or None when not even requestSubmit sent anything
                              # (an action Chromium does not fetch: javascript:, mailto:)


def find_chromium():
    """$VORNA_CHROMIUM when set, otherwise `chromium` on PATH; None when there is none."""
    return os.environ.get("VORNA_CHROMIUM") or shutil.which("chromium")


# ---- The pages ---------------------------------------------------------------------------------

class PageServer:
    """Serves fixed pages on 127.0.0.1, each with its Content-Type or none, and records the
    requests that reach it; every other path answers 404. A context manager."""

    def __init__(self):
        self._pages = {}       # path -> (body, content type or None)
        self._lock = threading.Lock()
        self.requests = []     # (method, target, headers, body) as received, oldest first
        self._httpd = None

    def start(self):
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _page_handler(self))
        self._httpd.daemon_threads = True
        threading.Thread(target=self._httpd.serve_forever, daemon=True).start()
        return self

    def stop(self):
        if self._httpd is not None:
            self._httpd.shutdown()
            self._httpd.server_close()
            self._httpd = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self._httpd.server_address[1], path)

    def strays(self):
        """The requests received so far for a path where no page is served."""
        with self._lock:
            return [r for r in self.requests
                    if r[1].partition(b"?")[0].decode("latin-1") not in self._pages]

    def add(self, path, body, content_type=None):
        """Serves `body` (bytes) at `path` from now on; returns the page's URL."""
        with self._lock:
            self._pages[path] = (body, content_type)
        return self.url(path)


def _page_handler(server):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def _serve(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            target = self.path.encode("latin-1")
            with server._lock:
                server.requests.append((self.command, target, self.headers, body))
                page = server._pages.get(target.partition(b"?")[0].decode("latin-1"))
            status, answer, content_type = (200,) + page if page else (404, b"", "text/plain")
            self.send_response(status)
            if content_type is not None:
                self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)

        do_GET = do_POST = _serve

        def log_message(self, *args):
            pass

    return Handler


# ---- The DevTools protocol ---------------------------------------------------------------------

class _Pipe:
    """Commands to Chromium and their answers over the DevTools pipe. Events are handed to
    `on_event` as they arrive, also while a command waits for its answer, so that a request held
    by the Fetch domain is let go or failed at once."""

    def __init__(self, to_browser, from_browser, on_event):
        self._out = to_browser
        self._in = from_browser
        self._buffer = b""
        self._next_id = 0
        self._answers = {}
        self.on_event = on_event

    def close(self):
        for fd in (self._out, self._in):
            os.close(fd)

    def post(self, method, params=None, session=None):
        """Sends a command without waiting for its answer; returns its id."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        try:
            while data:
                data = data[os.write(self._out, data):]
        except OSError as e:
            raise BrowserError("Chromium is gone (%s)" % e)
        return self._next_id

    def call(self, method, params=None, session=None, timeout=COMMAND_TIMEOUT):
        """Sends a command and returns its result; BrowserError when Chromium refuses it or
        does not answer within `timeout` seconds."""
        key = self.post(method, params, session)
        deadline = time.monotonic() + timeout
        while key not in self._answers:
            if not self.pump(deadline):
                raise BrowserError("no answer to %s within %g s" % (method, timeout))
        answer = self._answers.pop(key)
        if "error" in answer:
            raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def pump(self, deadline):
        """Reads and dispatches the messages that arrive before `deadline` (monotonic time)
        until at least one has; False when none did."""
        while b"\0" not in self._buffer:
            wait = deadline - time.monotonic()
            if wait <= 0 or not select.select([self._in], [], [], wait)[0]:
                return False
            data = os.read(self._in, 1 << 20)
            if not data:
                raise BrowserError("Chromium closed the DevTools pipe")
            self._buffer += data
        while b"\0" in self._buffer:
            raw, _, self._buffer = self._buffer.partition(b"\0")
            message = json.loads(raw)
            if "id" in message:
                self._answers[message["id"]] = message
            else:
                self.on_event(message)
        return True


# ---- The browser -------------------------------------------------------------------------------

class Browser:
    """One headless Chromium for many pages; a context manager. `chromium`: the program, by
    default find_chromium()."""

    def __init__(self, chromium=None):
        self.chromium = chromium or find_chromium()
        self._profile = None
        self._process = None
        self._pipe = None
        self._target = None         # the page's target id
        self._session = None        # the page's DevTools session
        self._server = None         # the PageServer of page_submissions, once needed
        self._page_url = None       # the page whose document may be loaded, while it loads
        self._loaded = False        # the page's load event has fired
        self._sent = []             # [(session, request)] of the documents asked for since
        self._deliver = False       # let a submission to 127.0.0.1 go on to its server
        self._popups = set()        # target ids of the windows a form's target opened

    # Start and end.

    def start(self):
        if not self.chromium:
            raise BrowserError("no Chromium: install chromium or set VORNA_CHROMIUM")
        self._profile = tempfile.mkdtemp(prefix="vorna-chromium-")
        try:
            self._launch()
            self._open_page()
        except BaseException:
            self.close()
            raise
        return self

    def _launch(self):
        command_read, command_write = os.pipe()
        answer_read, answer_write = os.pipe()

        def descriptors():
            # In the child: the pipe ends where Chromium looks for them, by way of descriptors
            # above both, so that neither end is overwritten by the other.
            ends = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (command_read, answer_write)]
            for target, fd in zip((3, 4), ends):
                os.dup2(fd, target)
            # And the browser ends with this process, however this one ends.
            ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)

        args = [self.chromium] + CHROMIUM_FLAGS + [
            "--user-data-dir=" + os.path.join(self._profile, "profile"),
            "--remote-debugging-pipe"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        # HOME in the profile too: the crash handler's database and every dot directory go
        # there, not into the user's home.
        env = dict(os.environ, HOME=self._profile)
        with open(os.path.join(self._profile, "chromium.log"), "wb") as log:
            try:
                self._process = subprocess.Popen(
                    args + ["about:blank"], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    env=env, pass_fds=(3, 4), preexec_fn=descriptors, start_new_session=True)
            finally:
                os.close(command_read)
                os.close(answer_write)
        self._pipe = _Pipe(command_write, answer_read, self._on_event)
        try:
            self._pipe.call("Browser.getVersion")
        except BrowserError as e:
            raise BrowserError("%s; Chromium's output: %s" % (e, self._log_tail()))

    def _open_page(self):
        self._target = self._pipe.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self._session = self._pipe.call("Target.attachToTarget",
                                        {"targetId": self._target, "flatten": True})["sessionId"]
        self._prepare_session(self._session)
        self._pipe.call("Page.enable", session=self._session)
        # A window that a form's target opens is held until its requests are held too.
        self._pipe.call("Target.setAutoAttach", {"autoAttach": True, "flatten": True,
                                                 "waitForDebuggerOnStart": True})

    def _prepare_session(self, session):
        self._pipe.call("Emulation.setScriptExecutionDisabled", {"value": True}, session)
        self._pipe.call("Fetch.enable", {"patterns": [{"urlPattern": "*"}]}, session)

    def close(self):
        """Ends Chromium: asked first, then its whole process group killed; waits until no
        process of it is left, and removes the profile."""
        if self._process is not None:
            if self._pipe is not None:
                try:
                    self._pipe.post("Browser.close")
                    self._process.wait(timeout=5)
                except (BrowserError, subprocess.TimeoutExpired):
                    pass
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._process.wait()
            _wait_until_gone(self._process.pid, self._profile)
            self._process = None
        if self._pipe is not None:
            self._pipe.close()
            self._pipe = None
        if self._server is not None:
            self._server.stop()
            self._server = None
        if self._profile is not None:
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def _log_tail(self):
        try:
            with open(os.path.join(self._profile, "chromium.log"), "rb") as f:
                return f.read()[-600:].decode("utf-8", "replace")
        except OSError:
            return "(none)"

    # The requests, as the Fetch domain holds them.

    def _on_event(self, message):
        method, params = message.get("method"), message.get("params", {})
        session = message.get("sessionId")
        if method == "Fetch.requestPaused":
            self._held(session, params)
        elif method == "Target.attachedToTarget":
            self._attached(params)
        elif method == "Page.loadEventFired" and session == self._session:
            self._loaded = True

    def _attached(self, params):
        """A target that the browser-wide auto-attach holds before it runs: a window that a
        form's target opened has its requests held like the page's before it goes on."""
        info, session = params["targetInfo"], params["sessionId"]
        if info["type"] == "page" and info["targetId"] != self._target:
            self._popups.add(info["targetId"])
            self._pipe.post("Emulation.setScriptExecutionDisabled", {"value": True}, session)
            self._pipe.post("Fetch.enable", {"patterns": [{"urlPattern": "*"}]}, session)
        if params.get("waitingForDebugger"):
            self._pipe.post("Runtime.runIfWaitingForDebugger", session=session)

    def _held(self, session, params):
        request, key = params["request"], {"requestId": params["requestId"]}
        document = params.get("resourceType") == "Document"
        if (document and session == self._session and self._page_url is not None
                and request["url"] == self._page_url):
            self._pipe.post("Fetch.continueRequest", key, session)
            return
        if document:
            self._sent.append((session, request))
            if self._deliver and request["url"].startswith("http://127.0.0.1:"):
                self._pipe.post("Fetch.continueRequest", key, session)
                return
        self._pipe.post("Fetch.failRequest", dict(key, errorReason="Aborted"), session)

    # Pages and forms.

    def load(self, url):
        """Loads `url` afresh in the page, scripts off; returns its number of forms."""
        self._sent = []
        self._loaded = False
        self._page_url = url
        try:
            result = self._pipe.call("Page.navigate", {"url": url}, self._session)
            if result.get("errorText"):
                raise BrowserError("%s: %s" % (url, result["errorText"]))
            deadline = time.monotonic() + COMMAND_TIMEOUT
            while not self._loaded:
                if not self._pipe.pump(deadline):
                    raise BrowserError("%s: not loaded within %g s" % (url, COMMAND_TIMEOUT))
        finally:
            self._page_url = None
        self._sent = []
        return self._evaluate("document.forms.length")

    def _evaluate(self, expression):
        answer = self._pipe.call("Runtime.evaluate", {"expression": expression,
                                                      "returnByValue": True}, self._session)
        if "exceptionDetails" in answer:
            raise BrowserError("%s: %s" % (expression[:60], answer["exceptionDetails"]))
        return answer["result"].get("value")

    def _press_enter(self):
        for kind in ("rawKeyDown", "char", "keyUp"):
            event = {"type": kind, "key": "Enter", "code": "Enter",
                     "windowsVirtualKeyCode": 13, "nativeVirtualKeyCode": 13}
            if kind != "keyUp":
                event["text"] = "\r"
            self._pipe.call("Input.dispatchKeyEvent", event, self._session)

    def _first_sent(self):
        """The first document request held within SUBMIT_WAIT, or None."""
        deadline = time.monotonic() + SUBMIT_WAIT
        while not self._sent and time.monotonic() < deadline:
            self._pipe.pump(deadline)
        if not self._sent:
            return None
        return _sent_request(self._sent[0][1])

    def submit_form(self, url, k, deliver=False):
        """The default Submission of form k (from 1) of the page at `url`, loaded afresh. With
        `deliver` a submission to a server on 127.0.0.1 goes on to it (and the page leaves)."""
        self._deliver = deliver
        if self.load(url) < k:
            raise BrowserError("%s has no form %d" % (url, k))
        trigger = self._in_form(k, _FOCUS)
        why = self._in_form(k, _WHY_NOTHING)
        if trigger is None:
            note = "Enter cannot be pressed: " + why
        else:
            request = self._enter()
            if request is not None:
                return self._done(Submission(k, trigger, "", request))
            note = "Enter sent nothing: " + why
            if why.startswith("the constraints"):
                # What Enter sends once the constraints are not checked is the form's own.
                self._evaluate("document.forms[%d].noValidate = true" % (k - 1))
                if self._in_form(k, _FOCUS) == trigger:
                    request = self._enter()
                    if request is not None:
                        return self._done(Submission(k, trigger, note + "; sent with novalidate",
                                                     request))
        trigger = self._in_form(k, _REQUEST_SUBMIT)
        return self._done(Submission(k, trigger, note, self._first_sent()))

    def _in_form(self, k, body):
        """The value of the page-side function `body`, run with the helpers of form k."""
        return self._evaluate("(function () {\n%s%s\n})()" % (_FORM % (k - 1), body))

    def _enter(self):
        self._press_enter()
        return self._first_sent()

    def _done(self, submission):
        for popup in self._popups:
            self._pipe.post("Target.closeTarget", {"targetId": popup})
        self._popups = set()
        return submission

    def default_submissions(self, url):
        """[Submission] of every form of the page at `url`, in document order."""
        return [self.submit_form(url, k) for k in range(1, self.load(url) + 1)]

    def page_submissions(self, body, content_type=None, path="/page.html"):
        """default_submissions of the page `body` (bytes), served at `path` on 127.0.0.1 with
        `content_type` (None: no Content-Type header)."""
        if self._server is None:
            self._server = PageServer().start()
        return self.default_submissions(self._server.add(path, body, content_type))


def _sent_request(request):
    """A SentRequest of the request that the Fetch domain reports; its body from the post
    data's entries, each of them whole."""
    body = b""
    if request.get("hasPostData"):
        entries = request.get("postDataEntries")
        if not entries or any("bytes" not in entry for entry in entries):
            raise BrowserError("the body of %s is not whole in what Chromium reports"
                               % request["url"])
        body = b"".join(base64.b64decode(entry["bytes"]) for entry in entries)
    return SentRequest(request["method"], request["url"], dict(request.get("headers", {})), body)


def _wait_until_gone(group, profile, seconds=10):
    """Waits until no process runs in the process group `group`, nor names `profile` in its
    command line (Chromium's crash handlers run in sessions of their own and end once the
    browser has); what is still there after `seconds` is killed by its process id."""
    deadline = time.monotonic() + seconds
    while True:
        left = live_processes(group, profile.encode())
        if not left:
            return
        if time.monotonic() > deadline:
            for pid in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            return
        time.sleep(0.05)


def live_processes(group, needle):
    """The ids of the processes, zombies left out, in process group `group` or whose command
    line holds `needle`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                state, _, pgrp = f.read().rpartition(b")")[2].split()[:3]
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                named = needle in f.read()
        except (OSError, ValueError):
            continue
        if state != b"Z" and (int(pgrp) == group or named):
            found.append(int(entry))
    return found
