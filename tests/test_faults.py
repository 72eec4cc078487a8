"""Faults of the outside world, end to end: outside programs that are missing, not programs,
failing or killed at each point where the system runs them; form files that cannot be
created; a full disk (a small file-size limit) while each kind of file is written; standard
input that ends, or is not there at all, at every kind of prompt. Each ends with its own
message and exit code, and nothing is sent that the user did not send."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from harness import (FAKE_COPY, FAKE_FAIL, FAKE_KILLED, FAKE_OK, FORM_SIGNATURE, NKF_LINK, VORNA,
                     SandboxTest, bracketed)

# Each page names its code, so no kanji-code question comes before the field.
TEXT_PAGE = "<meta charset=shift_jis><form action=/cgi method={method}>Name <input name=nm></form>"
EUC_PAGE = "<meta charset=euc-jp><form action=/cgi>Name <input name=nm></form>"

FETCH_FAILED = bracketed("httpget が正常に終了しませんでした。")
SEND_FAILED = bracketed("HTTPGET が正常に終了しませんでした。")
VIEWER_FAILED = bracketed("ESEWWW が起動できませんでした。")
NKF_FAILED = bracketed("nkf が正常に終了しませんでした。")
NO_FORM = bracketed("FORM　タグが見つかりませんでした。")
DECODED_CANNOT_OPEN = b"[\n decoded file can't open.\n\n]\a\n"
INPUT_ENDED = bracketed("入力が終わりました。何も送信していません。")
SHELL_MARK = "ran-through-a-shell"

# How an outside program stands on PATH: missing, present without execute permission, an
# executable file that is no program (a shell script without "#!", which only a shell would
# run: it would leave SHELL_MARK behind), or a fake with a behaviour.
MISSING, NOT_EXECUTABLE, NOT_A_PROGRAM = "missing", "not executable", "not a program"


def cannot_open(name):
    return b"\nfile [" + name.encode() + b"] can't open.tmp file\n\n"


def cannot_write_form_file(name):
    return b"\nfile [" + name.encode() + b"] can't write.tmp file\n\n"


def file_limit(max_bytes):
    """A preexec that limits the size of every file the program (and what it runs) writes;
    SIGXFSZ ignored, so that a write past the limit fails as on a full disk."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (max_bytes, max_bytes))
    return apply


def nkf_at_answers(after_page, at_answer):
    """A fake nkf that guesses nothing, converts the page by copying it, then runs
    `after_page`; the answer conversions run `at_answer`. `me` is the fake's own file on PATH."""
    return ("me = args[0][:-3]\n"
            "if args[1] == '--guess':\n    pass\n"
            "elif args[1] == '-sO':\n    %s\n    %s\nelse:\n    %s\n"
            % (FAKE_COPY, after_page, at_answer))


class FaultTest(SandboxTest):
    def install(self, name, how):
        path = os.path.join(self.box.bin, name)
        for leftover in (path, path + ".py"):
            if os.path.exists(leftover):
                os.remove(leftover)
        if how == MISSING:
            return
        if how == NOT_A_PROGRAM:
            with open(path, "w") as f:
                f.write("echo > %s\n" % SHELL_MARK)
            os.chmod(path, 0o755)
            return
        self.box.fake(name, FAKE_OK if how == NOT_EXECUTABLE else how)
        if how == NOT_EXECUTABLE:
            os.chmod(path, 0o644)

    def fresh(self):
        for name in os.listdir(self.box.dir):
            if name != ".bin":
                os.remove(self.box.file(name))

    def run_only_sandbox(self, args, stdin=b"", preexec=None):
        """Runs with PATH holding the sandbox's programs alone."""
        return self.box.run(args, stdin=stdin, env={"PATH": self.box.bin}, preexec=preexec)

    def assertNothingSent(self, r):
        self.assertEqual(self.box.calls("httpget"), [], r)
        self.assertFalse(self.box.exists("__ORDER_"), r)


class OutsidePrograms(FaultTest):
    def test_fetch_and_page_conversion_by_files_that_are_no_programs(self):
        for program, how, argument, stderr in (
                ("httpget", NOT_EXECUTABLE, "http://127.0.0.1/", FETCH_FAILED),
                ("httpget", NOT_A_PROGRAM, "http://127.0.0.1/", FETCH_FAILED),
                ("nkf", NOT_A_PROGRAM, "page.htm", NKF_FAILED)):
            with self.subTest(program=program, how=how):
                self.fresh()
                self.box.write("page.htm", TEXT_PAGE.format(method="get"))
                self.install("nkf", FAKE_COPY)
                self.install(program, how)
                r = self.run_only_sandbox([argument])
                self.assertEqual((r.returncode, r.stderr), (255, stderr))
                self.assertFalse(self.box.exists(SHELL_MARK))

    def test_answer_conversion(self):
        cases = [
            (nkf_at_answers("os.remove(me)", "pass"), NKF_FAILED),
            (nkf_at_answers("os.chmod(me, 0o644)", "pass"), NKF_FAILED),
            (nkf_at_answers("os.remove(me); open(me, 'w').write('echo > %s\\n'); "
                            "os.chmod(me, 0o755)" % SHELL_MARK, "pass"), NKF_FAILED),
            (nkf_at_answers("pass", FAKE_FAIL), NKF_FAILED),
            (nkf_at_answers("pass", FAKE_KILLED), NKF_FAILED),
            # Success reported, but nothing written for the typed answer.
            (nkf_at_answers("pass", "pass"), NKF_FAILED),
            # Success reported, but the converted text is gone.
            (nkf_at_answers("pass", "os.remove(args[-1])"),
             bracketed("__TMP2__ がオープンできませんでした。")),
        ]
        for nkf, stderr in cases:
            with self.subTest(nkf=nkf):
                self.fresh()
                self.box.write("page.htm", EUC_PAGE)
                self.install("nkf", nkf)
                self.install("httpget", FAKE_OK)
                r = self.run_only_sandbox(["page.htm"], stdin="山田\n0\n")
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)
                for temporary in ("__TMP___", "__TMP2__", SHELL_MARK):
                    self.assertFalse(self.box.exists(temporary), temporary)
                self.assertNothingSent(r)

    def test_sending(self):
        for how in (MISSING, NOT_EXECUTABLE, NOT_A_PROGRAM, FAKE_FAIL, FAKE_KILLED):
            with self.subTest(httpget=how):
                self.fresh()
                self.box.write("page.htm", TEXT_PAGE.format(method="post"))
                self.install("nkf", FAKE_COPY)
                self.install("httpget", how)
                self.install("esewww", FAKE_OK)
                r = self.run_only_sandbox(["page.htm"], stdin="abc\n0\n")
                self.assertEqual((r.returncode, r.stderr), (255, SEND_FAILED), r)
                self.assertEqual(self.box.calls("esewww"), [])
                # The request, with what was typed, does not outlive the failed send.
                for name in ("__ORDER_", "__ORDER_.bod", "__ORDER_.hed"):
                    self.assertFalse(self.box.exists(name), name)
                self.assertFalse(self.box.exists(SHELL_MARK))

    def test_viewing(self):
        # The viewer replaces the program: once it runs, its end is the program's end.
        for how, returncode, stderr in ((MISSING, 255, VIEWER_FAILED),
                                        (NOT_EXECUTABLE, 255, VIEWER_FAILED),
                                        (NOT_A_PROGRAM, 255, VIEWER_FAILED),
                                        (FAKE_FAIL, 3, b""),
                                        (FAKE_KILLED, -signal.SIGKILL, b"")):
            with self.subTest(esewww=how):
                self.fresh()
                self.box.write("page.htm", TEXT_PAGE.format(method="get"))
                self.install("nkf", FAKE_COPY)
                self.install("httpget", FAKE_OK)
                self.install("esewww", how)
                r = self.run_only_sandbox(["page.htm"], stdin="abc\n0\n")
                self.assertEqual((r.returncode, r.stderr), (returncode, stderr), r)
                self.assertEqual(self.box.calls("httpget"), [("httpget", ["httpget.exe",
                                                                          "@__ORDER_"])])
                self.assertFalse(self.box.exists(SHELL_MARK))


class Files(FaultTest):
    """nkf links the page to the converted page, writing nothing itself, so that only the
    program's own files meet the fault."""

    def setUp(self):
        super().setUp()
        self.box.program("nkf", NKF_LINK)
        self.box.fake("httpget", FAKE_OK)

    def page(self, text):
        self.fresh()
        self.box.write("page.htm", text)

    def test_a_converted_page_that_vanished(self):
        self.page(TEXT_PAGE.format(method="get"))
        self.install("nkf", "open(args[-1], 'wb').write(b'<form>'); os.remove(args[-1])")
        r = self.box.run(["page.htm"])
        self.assertEqual((r.returncode, r.stderr), (255, b"[\n decoded file can't open.\n\n]\a\n"))

    def test_a_page_left_by_an_earlier_run_never_stands_in(self):
        # The outside programs report success but write nothing: an earlier run's page, with
        # its forms and their targets, must not be offered as this one. What they find is the
        # empty file vorna made for them to write into.
        for argument, stale, nkf, stderr in (
                ("page.htm", "tmp_txt.$$$", FAKE_OK, NKF_FAILED),
                ("http://127.0.0.1/", "tmp_url.$$$", FAKE_COPY, NO_FORM)):
            with self.subTest(stale=stale):
                self.fresh()
                self.box.write("page.htm", "<html>no form on this page</html>")
                self.box.write(stale, TEXT_PAGE.format(method="get"))
                self.box.fake("nkf", nkf)
                r = self.box.run([argument], stdin="abc\n1\nsaved\n")
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)
                self.assertNotIn(b"Character Set", r.stdout)

    def test_form_files_that_cannot_be_created(self):
        two_forms = "<form><input name=a></form><form><input name=b></form>"
        for page, obstacle, stderr in (
                (TEXT_PAGE.format(method="get"), "tmp_dA.$$$", cannot_open("tmp_dA.$$$")),
                (TEXT_PAGE.format(method="get"), "tmp_iA.$$$", cannot_open("tmp_iA.$$$")),
                (two_forms, "tmp_dB.$$$", cannot_open("tmp_dB.$$$"))):
            with self.subTest(obstacle=obstacle):
                self.page(page)
                # A directory that is not empty: nothing can remove it or write over it.
                os.mkdir(self.box.file(obstacle))
                self.box.write(os.path.join(obstacle, "inside"), b"")
                r = self.box.run(["page.htm"], stdin="abc\n1\nsaved\n")
                shutil.rmtree(self.box.file(obstacle))
                self.assertEqual((r.returncode, r.stderr), (255, stderr))
                self.assertNotIn(b"Character Set", r.stdout)
        # The first form's pair was written whole before the second failed.
        self.assertEqual(len(self.box.read("tmp_iA.$$$")), 2 * 8)

    def as_an_ordinary_user(self, program):
        """A preexec that runs `program` as the unprivileged user 65534 (the superuser could
        remove and write anything); skips the test, saying why, when that user cannot reach
        the program or the sandbox."""
        if os.geteuid() != 0:
            self.skipTest("needs the superuser, to run vorna as another user")

        def become():
            os.setgid(65534)
            os.setuid(65534)
        probe = subprocess.run([program], cwd=self.box.dir, preexec_fn=become,
                               capture_output=True)
        if probe.returncode != 255 or not probe.stderr.startswith(b"-------"):
            reason = "user 65534 cannot run %s in %s: %r" % (program, self.box.dir, probe)
            print("skipped: " + reason, file=sys.stderr)
            self.skipTest(reason)
        return become

    def reachable_vorna(self):
        """vorna copied into a fresh directory that every user can enter: the build directory
        may lie where another user cannot go (a home directory, a mode-0700 directory)."""
        place = tempfile.mkdtemp(prefix="vorna-bin-", dir="/tmp")
        self.addCleanup(shutil.rmtree, place, True)
        os.chmod(place, 0o755)
        program = os.path.join(place, "vorna")
        shutil.copy(VORNA, program)
        os.chmod(program, 0o755)
        return program

    def outside_file(self, name):
        """A file outside the working directory that anyone may write, for planted links."""
        outside = tempfile.mkdtemp(prefix="vorna-outside-", dir="/tmp")
        self.addCleanup(shutil.rmtree, outside, True)
        os.chmod(outside, 0o755)
        path = os.path.join(outside, name)
        with open(path, "wb") as f:
            f.write(b"outside " + name.encode())
        os.chmod(path, 0o666)
        return path

    def assertUntouched(self, path):
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"outside " + os.path.basename(path).encode())

    def test_a_read_only_working_directory_with_planted_links(self):
        # Neither the links nor an old file of another user can be removed: the program ends
        # with the converted page's message before it or nkf writes anything.
        program = self.reachable_vorna()
        self.box.program("nkf", 'if [ "$1" = --guess ]; then exit 0; fi\nexec /bin/cp "$2" "$3"')
        for planted in ("link", "file"):
            with self.subTest(planted=planted):
                os.chmod(self.box.dir, 0o700)
                self.page(TEXT_PAGE.format(method="get"))
                targets = {}
                for name in ("tmp_txt.$$$", "tmp_dA.$$$", "tmp_iA.$$$"):
                    targets[name] = self.outside_file(name)
                    if planted == "link":
                        os.symlink(targets[name], self.box.file(name))
                    else:
                        shutil.copy(targets[name], self.box.file(name))
                        os.chmod(self.box.file(name), 0o666)
                os.chmod(self.box.dir, 0o555)
                try:
                    r = self.box.run(["page.htm"], stdin="secret\n1\nsaved\n", program=program,
                                     preexec=self.as_an_ordinary_user(program))
                finally:
                    os.chmod(self.box.dir, 0o700)
                self.assertEqual((r.returncode, r.stderr), (255, DECODED_CANNOT_OPEN), r)
                for name, target in targets.items():
                    self.assertUntouched(target)
                    if planted == "file":
                        self.assertUntouched(self.box.file(name))

    def test_a_shared_sticky_directory_with_files_of_another_user(self):
        # A directory like /tmp: the superuser's links and files in it cannot be removed by
        # the user who runs vorna, so it ends with the message of the first of them, and
        # nothing reaches what they point to or what they hold.
        program = self.reachable_vorna()
        self.box.program("nkf", 'if [ "$1" = --guess ]; then exit 0; fi\nexec /bin/cp "$2" "$3"')
        os.chmod(self.box.bin, 0o755)
        for name, kind, method, typed, stderr in (
                ("tmp_dA.$$$", "link", "get", "", cannot_open("tmp_dA.$$$")),
                ("tmp_iA.$$$", "link", "get", "", cannot_open("tmp_iA.$$$")),
                ("__ORDER_", "link", "get", "secret\n0\n",
                 bracketed("__ORDER_ がオープンできません。")),
                ("__ORDER_.bod", "file", "post", "secret\n0\n",
                 bracketed("__ORDER_.bod がオープンできません。")),
                ("saved.hed", "link", "post", "secret\n1\nsaved\ny\n",
                 bracketed("saved.hed がオープンできません。"))):
            with self.subTest(name=name):
                os.chmod(self.box.dir, 0o700)
                self.page(TEXT_PAGE.format(method=method))
                target = self.outside_file(name)
                if kind == "link":
                    os.symlink(target, self.box.file(name))
                else:
                    shutil.copy(target, self.box.file(name))
                    os.chmod(self.box.file(name), 0o666)
                os.chmod(self.box.dir, 0o1777)
                try:
                    r = self.box.run(["page.htm"], stdin=typed, program=program,
                                     preexec=self.as_an_ordinary_user(program))
                finally:
                    os.chmod(self.box.dir, 0o700)
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)
                self.assertUntouched(target)
                if kind == "file":
                    self.assertUntouched(self.box.file(name))
                self.assertEqual(self.box.calls("httpget"), [])

    def test_a_full_disk(self):
        long_answer = "x" * 600 + "\n"
        cases = [
            # (page, typed, file-size limit, message, file the message is about)
            ("<form action=q>" + "y" * 5000 + " <input name=a></form>", long_answer, 2048,
             cannot_write_form_file("tmp_dA.$$$"), None),
            (EUC_PAGE, long_answer, 512, bracketed("__TMP___ が書き込めませんでした。"),
             "__TMP___"),
            (TEXT_PAGE.format(method="get"), long_answer + "0\n", 512,
             bracketed("__ORDER_ が書き込めませんでした。"), None),
            (TEXT_PAGE.format(method="post"), long_answer + "0\n", 512,
             bracketed("__ORDER_.bod が書き込めませんでした。"), None),
            (TEXT_PAGE.format(method="post"), "x\n0\n", 46,
             bracketed("__ORDER_.hed が書き込めませんでした。"), None),
        ]
        for page, typed, limit, stderr, gone in cases:
            with self.subTest(stderr=stderr):
                self.page(page)
                r = self.box.run(["page.htm"], stdin=typed, preexec=file_limit(limit))
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)
                self.assertEqual(self.box.calls("httpget"), [])
                if gone:
                    self.assertFalse(self.box.exists(gone))
        # A form file that did not reach the disk whole is never offered.
        self.page(cases[0][0])
        r = self.box.run(["page.htm"], stdin=long_answer, preexec=file_limit(2048))
        self.assertNotIn(b"Character Set", r.stdout)


    def test_a_file_size_limit_with_its_signal_at_the_default(self):
        # As `ulimit -f` leaves a shell's programs: SIGXFSZ would end the program on the spot,
        # leaving a cut file. vorna ignores it, so the write fails with its message, and the
        # request file cut short does not stay; nothing is sent.
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (512, 512))
        for method, typed, stderr in (
                ("post", "x" * 600 + "\n1\nsaved\n", bracketed("saved.bod が書き込めませんでした。")),
                ("get", "x" * 600 + "\n1\nsaved\n", bracketed("saved が書き込めませんでした。"))):
            with self.subTest(method=method):
                self.page(TEXT_PAGE.format(method=method))
                r = self.box.run(["page.htm"], stdin=typed, preexec=limit)
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)
                self.assertEqual([n for n in os.listdir(self.box.dir) if n.startswith("saved")],
                                 [])
                self.assertEqual(self.box.calls("httpget"), [])


class InputEnds(FaultTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("httpget", FAKE_OK)

    def test_at_every_kind_of_prompt(self):
        text = TEXT_PAGE.format(method="get")
        checkboxes = ("<meta charset=shift_jis><form action=q><input type=checkbox name=c>A "
                      "<input type=checkbox name=c>B</form>")
        radios = ("<meta charset=shift_jis><form action=q>" +
                  "".join("<input type=radio name=r value=%d>R%d " % (i, i) for i in range(11)) +
                  "</form>")
        password = "<meta charset=shift_jis><form action=q><input type=password name=pw></form>"
        for prompt, page, stdin in (
                ("text line", text, ""),
                ("password", password, ""),
                ("checkbox page", checkboxes, ""),
                ("radio page of ten", radios, ""),
                ("menu", text, "abc\n"),
                ("save name", text, "abc\n1\n"),
                ("save name, after a last line without its end", text, "abc\n1")):
            with self.subTest(prompt):
                self.fresh()
                self.box.write("page.htm", page)
                r = self.box.run(["-e", "page.htm"], stdin=stdin)
                self.assertEqual((r.returncode, r.stderr), (255, INPUT_ENDED), r)
                self.assertNothingSent(r)

    def test_without_standard_input(self):
        # The page goes on after its end tag, with lines that would answer the prompts: a file
        # the program opens must never stand in for a closed standard input (or output).
        page = (TEXT_PAGE.format(method="get") + "</html>" + "." * 70000 +
                "\ntyped by the page\n1\nsaved by the page\n")
        for closed in ((0,), (0, 1)):
            with self.subTest(closed=closed):
                self.fresh()
                self.box.write("page.htm", page)

                def close_streams():
                    for fd in closed:
                        os.close(fd)
                r = self.box.run(["page.htm"], preexec=close_streams)
                self.assertEqual((r.returncode, r.stderr), (255, INPUT_ENDED), r)
                self.assertNothingSent(r)
                self.assertFalse(self.box.exists("saved by the page"))
                self.assertEqual(self.box.read("tmp_dA.$$$")[:7], FORM_SIGNATURE + b"\0\0g")


if __name__ == "__main__":
    unittest.main()
