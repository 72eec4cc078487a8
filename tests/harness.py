"""Runs the built programs the way a user does, for the end-to-end tests.

A Sandbox is a fresh temporary directory that the program runs in, with a bin/ directory put
first on PATH for the outside programs of a test: fakes that record their arguments, or the
real nkf behind a recorder.  `run` scripts standard input through a pipe; `run_pty` runs the
program on a pseudo-terminal and types keys into it.
"""

import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

SOURCE_DIR = os.environ.get(
    "VORNA_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD_DIR = os.environ.get("VORNA_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
VORNA = os.path.join(BUILD_DIR, "vorna")
FAKE_PROGRAM = os.path.join(BUILD_DIR, "fake_program")
REAL_NKF = shutil.which("nkf")

# Behaviours of a fake outside program; each is the body of a small Python program that
# has `args` (sys.argv) at hand.  The last two copy the input file to the output file, as a
# converter that finds the page already in Shift-JIS would; asked for its guess of a page's
# code (nkf --guess), the copying converter guesses nothing.
FAKE_OK = "sys.exit(0)"
FAKE_FAIL = "sys.exit(3)"
FAKE_KILLED = "os.kill(os.getpid(), signal.SIGKILL)"
FAKE_COPY = "args[1:2] == ['--guess'] or open(args[-1], 'wb').write(open(args[-2], 'rb').read())"
# The real nkf behind a recorder; a test that asks for it is skipped when there is no nkf on PATH.
FAKE_REAL_NKF = "os.execv(%r, ['nkf'] + args[1:])" % REAL_NKF if REAL_NKF else "real nkf"
NO_REAL_NKF = "no nkf on PATH (%s)" % os.environ.get("PATH", "")
# A converter for Sandbox.program that finds the page in Shift-JIS already and links it to
# the converted page (no byte written, no memory spent), and converts answers by copying.
NKF_LINK = ('if [ "$1" = --guess ]; then exit 0; fi\n'
            'if [ "$1" = -sO ]; then exec /bin/ln -f "$2" "$3"; fi\n'
            'exec /bin/cp "$3" "$4"')


def system_limits():
    """The limits of src/common/limits.h by name ("kMaxUrl": 8192, ...): what the READMEs and
    the manual pages must state."""
    import re
    with open(os.path.join(SOURCE_DIR, "src", "common", "limits.h")) as f:
        text = f.read()
    limits = {}
    for name, value in re.findall(r"inline constexpr std::size_t (k\w+) = ([^;]+);", text):
        expression = re.sub(r"std::size_t\{(\d+)\}", r"\1", value)
        if re.fullmatch(r"[\d\s<]+", expression):
            limits[name] = eval(expression)  # digits and shifts only
    return limits


def c_string_bytes(pieces):
    """The bytes of adjacent C string literals ("a" "b\\x82" ...), as the compiler joins them;
    VORNA_VERSION between them stands for the VERSION file's version."""
    import re
    with open(os.path.join(SOURCE_DIR, "VERSION"), "rb") as f:
        version = f.readline().strip()
    out = bytearray()
    for version_macro, piece in re.findall(r'(VORNA_VERSION)|"((?:[^"\\]|\\.)*)"', pieces):
        if version_macro:
            out += version
            continue
        i = 0
        while i < len(piece):
            if piece[i] != "\\":
                out += piece[i].encode("utf-8")
                i += 1
            elif piece[i + 1] == "x":
                digits = re.match(r"[0-9A-Fa-f]{1,2}", piece[i + 2:]).group()
                out.append(int(digits, 16))
                i += 2 + len(digits)
            else:
                out += {"n": b"\n", "r": b"\r", "t": b"\t", "a": b"\a"}.get(
                    piece[i + 1], piece[i + 1].encode())
                i += 2
    return bytes(out)


def program_texts():
    """{name: (readable form, Shift-JIS bytes)} of the system's texts, from their one list,
    src/common/text_list.h, whose unit test holds each readable form to its bytes."""
    import re
    with open(os.path.join(SOURCE_DIR, "src", "common", "text_list.h"), encoding="utf-8") as f:
        source = f.read()
    literal = r'(?:\s*(?:"(?:[^"\\]|\\.)*"|VORNA_VERSION))+'
    texts = {}
    for name, readable, sjis in re.findall(
            r"^VORNA_TEXT\((k\w+),(%s),(%s)\)$" % (literal, literal), source, re.M):
        texts[name] = (c_string_bytes(readable).decode("utf-8"), c_string_bytes(sjis))
    return texts


def corpus_places():
    """Where the corpus of real pages is looked for: $VORNA_CORPUS_DIR when it is set,
    otherwise shared/corpus/pages one or two levels above the source directory."""
    if os.environ.get("VORNA_CORPUS_DIR"):
        return [os.environ["VORNA_CORPUS_DIR"]]
    return [os.path.normpath(os.path.join(SOURCE_DIR, up, "shared", "corpus", "pages"))
            for up in ("..", os.path.join("..", ".."))]


def corpus_dir():
    """The first of the corpus places that is a directory, or None."""
    return next((path for path in corpus_places() if os.path.isdir(path)), None)


def no_corpus():
    """Why a test of the corpus is skipped: the places looked at, and how to name another."""
    return ("no corpus of real pages at %s (set VORNA_CORPUS_DIR to the directory of pages)"
            % " ".join(corpus_places()))


def build_setting(name):
    """The value of the CMake cache entry `name` of the build under test, or None."""
    try:
        with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key.split(":")[0] == name:
                    return value
    except OSError:
        pass
    return None


def sanitized_build():
    """True when the programs under test were built with the sanitizers, whose runtime keeps
    the fault signals (SIGSEGV, SIGBUS, SIGFPE) to report them itself."""
    return build_setting("VORNA_SANITIZE") in ("ON", "1", "TRUE", "YES")


# The exit code of an end-to-end test script that skipped every test it has: ctest counts the
# script as skipped (SKIP_RETURN_CODE), rather than as passed.
ALL_SKIPPED = 77


def main():
    """Runs the calling script's tests as unittest.main() does, and ends with ALL_SKIPPED when
    every one of them was skipped."""
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(ALL_SKIPPED if result.testsRun and len(result.skipped) == result.testsRun else 0)


class Result:
    def __init__(self, returncode, stdout, stderr):
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr

    def __repr__(self):
        return "Result(rc=%r, stdout=%r, stderr=%r)" % (self.returncode, self.stdout[-400:],
                                                          self.stderr[-400:])


class Sandbox:
    """A temporary working directory with its own bin/ first on PATH."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vorna-e2e-")
        self.bin = os.path.join(self.dir, ".bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.dir, ".calls")
        # Only the sandbox's bin and the build directory: a program a test does not provide
        # is missing.
        self.path = self.bin + os.pathsep + BUILD_DIR

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        if isinstance(data, str):
            data = data.encode("cp932")
        with open(self.file(name), "wb") as f:
            f.write(data)
        return self.file(name)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.file(name))

    def fake(self, name, behaviour=FAKE_OK):
        """Puts a program `name` on PATH that records its argv (argument 0 included) and
        then runs `behaviour`, Python code that sees the arguments as `args`.  The same
        fake_program binary stands in for outside programs in the unit tests."""
        if behaviour == FAKE_REAL_NKF and not REAL_NKF:
            print("\nskipped: " + NO_REAL_NKF)
            raise unittest.SkipTest(NO_REAL_NKF)
        path = os.path.join(self.bin, name)
        shutil.copy(FAKE_PROGRAM, path)
        with open(path + ".py", "w") as f:
            f.write("import os, signal, sys\nargs = sys.argv\n" + behaviour + "\n")
        return path

    def program(self, name, script):
        """Puts a shell script `name` on PATH: a small stand-in for tests that need one
        outside Python (another user, a file size limit, measured memory).  Unlike a fake it
        writes nothing of its own, not even the record of its call, so that only the files of
        the program under test meet the limit."""
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + script + "\n")
        os.chmod(path, 0o755)
        return path

    def calls(self, name=None):
        """[(program, argv)] in the order the fakes ran; argv as started, argument 0 first."""
        if not os.path.exists(self.log):
            return []
        out = []
        with open(self.log, "rb") as f:
            for line in f:
                fields = line.rstrip(b"\n").split(b"\t")
                prog = fields[0].decode()
                argv = [os.fsdecode(bytes.fromhex(x.decode())) for x in fields[1:]]
                if name is None or prog == name:
                    out.append((prog, argv))
        return out

    def environment(self, extra=None):
        env = {"PATH": self.path, "HOME": self.dir, "LANG": "C", "LC_ALL": "C",
               "VORNA_FAKE_LOG": self.log, "VORNA_PYTHON": sys.executable}
        if extra:
            env.update(extra)
        return env

    def run(self, args, stdin=b"", env=None, timeout=60, program=VORNA, preexec=None):
        """`preexec` runs in the child before the program starts (limits, signals, user)."""
        if isinstance(stdin, str):
            stdin = stdin.encode("cp932")
        p = subprocess.run([program] + list(args), input=stdin, cwd=self.dir,
                           env=self.environment(env), capture_output=True, timeout=timeout,
                           preexec_fn=preexec)
        return Result(p.returncode, p.stdout, p.stderr)

    def run_pty(self, args, script=(), env=None, timeout=60, program=VORNA):
        """Runs the program on a pseudo-terminal.

        `script` is a list of steps, each (wait_for, send): wait until the output so far holds
        the bytes `wait_for` (None: no wait), then call `send` with a PtySession, or write it
        when it is bytes.  Returns (Result with the combined output as stdout, the terminal's
        settings before the run, after it).
        """
        master, slave = pty.openpty()
        before = termios.tcgetattr(slave)
        proc = subprocess.Popen([program] + list(args), stdin=slave, stdout=slave,
                                stderr=slave, cwd=self.dir, env=self.environment(env),
                                start_new_session=True)
        session = PtySession(master, slave, proc)
        try:
            session.play(script, timeout)
            after = termios.tcgetattr(slave)
        finally:
            end_pty_run(proc, master, slave)
        return Result(proc.returncode, bytes(session.output), b""), before, after


# The job-control parent of Sandbox.run_job: a session of its own on the pseudo-terminal,
# which becomes its controlling terminal, and the program as the foreground job, as a shell
# runs it; the program's process id and then its wait status go to the report descriptor.
JOB_PARENT = """
import fcntl, os, sys, termios
slave, report, argv = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
os.setsid()
fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
go_read, go_write = os.pipe()
pid = os.fork()
if pid == 0:
    os.close(go_write)
    os.setpgid(0, 0)
    os.read(go_read, 1)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.execv(argv[0], argv)
os.setpgid(pid, pid)
os.tcsetpgrp(slave, pid)
os.write(go_write, b"g")
os.write(report, b"%d\\n" % pid)
_, status = os.waitpid(pid, 0)
os.write(report, b"%d\\n" % status)
"""


def end_process(proc):
    """Kills `proc` if it still runs and waits for it: no program outlives its test."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()


def end_pty_run(proc, master, slave):
    """Ends `proc` as end_process does and closes both ends of its pseudo-terminal."""
    end_process(proc)
    os.close(master)
    os.close(slave)


class PtySession:
    """The parent's side of a program running on a pseudo-terminal."""

    pid = None  # the program's own process id, under a job-control parent

    def __init__(self, master, slave, proc):
        self.master = master
        self.slave = slave
        self.proc = proc
        self.output = bytearray()

    def _read(self, wait):
        ready, _, _ = select.select([self.master], [], [], wait)
        if not ready:
            return False
        try:
            data = os.read(self.master, 4096)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def wait_for(self, needle, timeout=30):
        deadline = time.time() + timeout
        while needle not in self.output:
            if time.time() > deadline:
                raise AssertionError("no %r in %r" % (needle, bytes(self.output[-500:])))
            if not self._read(0.1) and self.proc.poll() is not None:
                raise AssertionError("ended before %r: %r" % (needle, bytes(self.output[-500:])))

    def wait_count(self, needle, count, timeout=30):
        """Waits until the output so far holds the bytes `needle` `count` times: for a prompt
        that comes again."""
        deadline = time.time() + timeout
        while self.output.count(needle) < count:
            if time.time() > deadline:
                raise AssertionError("not %d times %r in %r" % (count, needle,
                                                                bytes(self.output[-500:])))
            if not self._read(0.1) and self.proc.poll() is not None:
                raise AssertionError("ended before %r: %r" % (needle, bytes(self.output[-500:])))

    def play(self, script, timeout):
        """Each (wait_for, send) step in turn: waits for the bytes `wait_for` (unless None),
        then types `send` (bytes) or calls it with the session; then reads to the end."""
        for wait_for, send in script:
            if wait_for is not None:
                self.wait_for(wait_for, timeout)
            if callable(send):
                send(self)
            elif send:
                os.write(self.master, send)
        self.drain_until_exit(timeout)

    def settings(self):
        """The terminal's settings as the program has them now."""
        return termios.tcgetattr(self.slave)

    def signal(self, sig):
        os.killpg(self.pid or self.proc.pid, sig)

    def type(self, keys):
        os.write(self.master, keys)

    def wait_state(self, stopped, timeout=30):
        """Waits until the program (under a job-control parent) is stopped, or running."""
        deadline = time.time() + timeout
        while True:
            with open("/proc/%d/stat" % self.pid) as f:
                state = f.read().rpartition(")")[2].split()[0]
            if (state == "T") == stopped:
                return
            if time.time() > deadline:
                raise AssertionError("state %s: %r" % (state, bytes(self.output[-300:])))
            self._read(0.02)

    def wait_settings(self, check, timeout=10):
        """Waits until `check` holds for the terminal's settings; returns them."""
        deadline = time.time() + timeout
        while not check(self.settings()):
            if time.time() > deadline:
                raise AssertionError("settings %r" % (self.settings(),))
            self._read(0.02)
        return self.settings()

    def drain_until_exit(self, timeout=30):
        deadline = time.time() + timeout
        while self.proc.poll() is None:
            if time.time() > deadline:
                raise AssertionError("still running: %r" % bytes(self.output[-500:]))
            self._read(0.05)
        while self._read(0.05):
            pass


def run_job(sandbox, args, script=(), env=None, timeout=60, program=None):
    """Sandbox.run_pty with the program as the foreground job of a job-control parent, so
    that the keys Ctrl-C, Ctrl-\\ and Ctrl-Z reach it as signals and a stop really stops it.
    The PtySession of the steps knows the program's process id."""
    master, slave = pty.openpty()
    before = termios.tcgetattr(slave)
    report_read, report_write = os.pipe()
    proc = subprocess.Popen(
        [sys.executable, "-c", JOB_PARENT, str(slave), str(report_write),
         program or VORNA] + list(args),
        stdin=subprocess.DEVNULL, cwd=sandbox.dir, env=sandbox.environment(env),
        pass_fds=(slave, report_write))
    os.close(report_write)
    session = PtySession(master, slave, proc)
    report = os.fdopen(report_read, "rb")
    try:
        session.pid = int(report.readline())
        session.play(script, timeout)
        status = report.readline()
        after = termios.tcgetattr(slave)
    finally:
        if proc.poll() is None:
            if session.pid:
                os.kill(session.pid, signal.SIGKILL)
            proc.kill()
            proc.wait()
        report.close()
        os.close(master)
        os.close(slave)
    return Result(os.waitstatus_to_exitcode(int(status)), bytes(session.output), b""), before, after


class SandboxTest(unittest.TestCase):
    """A test case with a fresh sandbox for every test."""

    def setUp(self):
        if not os.access(VORNA, os.X_OK):
            self.fail("no built vorna at %s" % VORNA)
        self.box = Sandbox()

    def tearDown(self):
        self.box.close()


class WorkDirTest(unittest.TestCase):
    """A test case with a fresh, empty working directory `dir` for every test (no bin/ in
    it, unlike a sandbox), and its files by name."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)


def order_bytes(method, uri, name=b"__ORDER_", lines=None, jar=False, referer=None):
    """An order file: CR LF lines, the POST companions named after `name`; with `jar` the
    cookie jar line and, for a fetched page, its `referer` line, as vorna writes it now
    (without, as it wrote orders before); or the given `lines` as they stand."""
    if lines is None:
        lines = [b"Method: " + method]
        if method == b"POST":
            lines += [b"Request-Entity-Header: " + name + b".hed",
                      b"Request-Entity-Body: " + name + b".bod"]
        if jar:
            lines.append(b"Cookie-Jar: " + name + b".jar")
        if referer is not None:
            lines.append(b"Referer: " + referer)
        lines += [b"Response-Header: __HEAD__", b"Response-Entity-Body: __BODY__", b"URI: " + uri]
    return b"".join(line + b"\r\n" for line in lines)


# The form files, as the scanner writes them (doc/ARCHITECTURE.md): a data file begins with
# its signature; each record follows the 0 that ends the text run before it.
FORM_SIGNATURE = b"VF\x02S"


def form_record(kind, subtype, flags, strings):
    """The 0 before a record and the record: its head (kind, subtype, flags, the length of its
    strings, little-endian) and each string (bytes, its tag first) with its 0."""
    body = b"".join(s + b"\0" for s in strings)
    return (b"\0" + bytes([kind]) + subtype + flags.to_bytes(4, "little") +
            len(body).to_bytes(4, "little") + body)


def form_offsets(offsets):
    """An index file: each record's offset in eight bytes, little-endian."""
    return b"".join(o.to_bytes(8, "little") for o in offsets)


def bracketed(message):
    """The bytes fatal_error writes for a message given in Unicode."""
    return b"[" + message.encode("cp932") + b"]\a\n"


def form_encode(pairs, codec):
    """The query as the form's page code and the url-encoding give it."""
    def enc(text):
        out = []
        for b in text.encode(codec):
            c = chr(b)
            out.append(c if c.isascii() and c.isalnum() else "+" if c == " " else "%%%02X" % b)
        return "".join(out)
    return "&".join(enc(n) + "=" + enc(v) for n, v in pairs).encode("ascii")
