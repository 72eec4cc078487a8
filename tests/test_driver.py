"""The command line, fetching and converting the page, the scan loop and its messages."""

import os
import unittest

from harness import (FAKE_COPY, FAKE_FAIL, FAKE_KILLED, FAKE_OK, FAKE_REAL_NKF, FORM_SIGNATURE,
                     SOURCE_DIR, SandboxTest, bracketed, form_offsets, form_record)

with open(os.path.join(SOURCE_DIR, "VERSION"), "rb") as version_file:
    VERSION = version_file.readline().strip()
USAGE = (b"-------     vorna  Ver " + VERSION + b"   -------\n"
         b"vorna fills in and submits the forms of a web page on the console.\n"
         b"Usage : vorna [-e] <url> (or htm file) \n")
CONVERTING = "\nvorna : 文字コード変換中\n".encode("cp932")
SCANNING = "\nvorna :　解析中".encode("cp932")
FORM_PAGE = "<html><form action=/cgi method=post>名前 <input name=nm></form></html>\n"
# httpget as a fake that stores a page: it writes FORM_PAGE to its last argument.
FAKE_FETCH = "open(args[-1], 'wb').write(%r)" % FORM_PAGE.encode("cp932")
URL_TOO_LONG = bracketed("URL が長すぎます。(8192 バイトまで)")
MAX_URL = 8192


class Usage(SandboxTest):
    def test_without_a_page_argument_the_usage_text_ends_the_program(self):
        self.box.fake("nkf", FAKE_COPY)
        for args in ([], ["-e"], ["--help"], ["-e", "-x"], ["-"]):
            r = self.box.run(args)
            self.assertEqual((r.returncode, r.stdout, r.stderr), (255, b"", USAGE), args)
        self.assertEqual(self.box.calls(), [])
        self.assertEqual(sorted(os.listdir(self.box.dir)), [".bin"])


class PageArgument(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("httpget", FAKE_FETCH)
        self.box.fake("nkf", FAKE_COPY)

    def run_vorna(self, *args):
        return self.box.run(list(args))

    def calls_for(self, *args):
        if os.path.exists(self.box.log):
            os.remove(self.box.log)
        self.run_vorna(*args)
        return self.box.calls()

    def test_urls_are_fetched_exactly_as_typed(self):
        for url in ("http://127.0.0.1/p", "HTTP://EXAMPLE.ORG/a/b.html", "http://127.0.0.1/dir/",
                    "https://127.0.0.1/contact/form.html", "HTTPS://EXAMPLE.ORG/x?y=1"):
            self.assertEqual(self.calls_for(url), [
                ("httpget", ["httpget.exe", url, "tmp_url.$$$"]),
                ("nkf", ["nkf.exe", "-sO", "tmp_url.$$$", "tmp_txt.$$$"]),
                ("nkf", ["nkf.exe", "--guess", "tmp_url.$$$"]),  # at the kanji-code question
            ], url)

    def test_a_local_file_is_converted_without_fetching(self):
        self.box.write("page.htm", FORM_PAGE)
        for directory in ("Http:", "Https:", "httpS:", "https:"):
            os.mkdir(self.box.file(directory))
        for name in ("page.htm", "Http://x", "Https://x", "httpS://x", "https:/x"):
            self.box.write(name, FORM_PAGE)
            self.assertEqual(self.calls_for(name), [
                ("nkf", ["nkf.exe", "-sO", name, "tmp_txt.$$$"]),
                ("nkf", ["nkf.exe", "--guess", name]),
            ], name)
        self.assertFalse(self.box.exists("tmp_url.$$$"))

    def test_options_are_read_up_to_the_page_argument(self):
        # The page argument ends the walk; later arguments are never looked at.
        self.box.write("page.htm", FORM_PAGE)
        for args in (["-e", "page.htm"], ["-ex", "page.htm", "-e"], ["-E", "-", "page.htm"],
                     ["page.htm", "http://x/"]):
            self.assertEqual(self.calls_for(*args), [
                ("nkf", ["nkf.exe", "-sO", "page.htm", "tmp_txt.$$$"]),
                ("nkf", ["nkf.exe", "--guess", "page.htm"]),
            ], args)

    def test_the_page_is_guessed_only_when_the_kanji_code_question_is_asked(self):
        # nkf reads the whole page to guess its code: a page that names its code is never
        # guessed, one that names none once, however often its forms are shown.
        named = "<meta charset=shift_jis>" + FORM_PAGE
        for page, keys, guesses in ((named, "a\n2\n" * 3, 0), (FORM_PAGE, "\na\n2\n" * 3, 1)):
            with self.subTest(guesses=guesses):
                self.box.write("page.htm", page)
                if os.path.exists(self.box.log):
                    os.remove(self.box.log)
                r = self.box.run(["page.htm"], stdin=keys)
                self.assertEqual(r.stdout.count(b"Character Set ["), 4, r)  # the fourth ends the input
                calls = [argv for _, argv in self.box.calls("nkf")]
                self.assertEqual(calls[0], ["nkf.exe", "-sO", "page.htm", "tmp_txt.$$$"])
                self.assertEqual(calls.count(["nkf.exe", "--guess", "page.htm"]), guesses)

    def test_every_form_option_offers_forms_without_text_fields(self):
        # A form with only a hidden field gets an index file only with -e.
        self.box.write("page.htm", "<form><input type=hidden name=h value=1></form>")
        for args, index_size in ((["page.htm"], 0), (["-e", "page.htm"], 16),
                                 (["-exyz", "page.htm"], 16), (["-E", "page.htm"], 0),
                                 (["page.htm", "-e"], 0)):
            self.run_vorna(*args)
            self.assertEqual(os.path.getsize(self.box.file("tmp_iA.$$$")), index_size, args)

    def test_a_url_longer_than_the_limit_is_refused_before_fetching(self):
        ok = "https://127.0.0.1/" + "a" * (MAX_URL - len("https://127.0.0.1/"))
        self.assertEqual(self.calls_for(ok)[0], ("httpget", ["httpget.exe", ok, "tmp_url.$$$"]))
        os.remove(self.box.log)
        r = self.run_vorna(ok + "b")
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stderr, URL_TOO_LONG)
        self.assertEqual(self.box.calls(), [])


class FinalUrl(SandboxTest):
    """httpget leaves the URL it ended at after redirects in tmp_loc.$$$: the forms' actions
    are resolved against it."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)
        self.box.write(".page", "<meta charset=shift_jis><form action=send.cgi method=post>"
                               "<input name=nm></form>")

    def fetch_with(self, location):
        """httpget as a fake that stores the page and writes `location` (bytes) into
        tmp_loc.$$$, or leaves no tmp_loc.$$$ when it is None; it notes whether a tmp_loc.$$$
        was there when it started."""
        write = "" if location is None else \
            "open('tmp_loc.$$$', 'wb').write(%r)\n" % location
        self.box.fake("httpget", "open('.found', 'w').write(str(os.path.exists('tmp_loc.$$$')))\n"
                      + write + "open(args[-1], 'wb').write(open('.page', 'rb').read())")

    def url_line(self, typed):
        r = self.box.run([typed], stdin="")
        return r, [line for line in r.stdout.split(b"\n") if line.startswith(b"[FORM")]

    def test_actions_resolve_against_the_url_the_page_came_from(self):
        typed = "http://127.0.0.1/old/form.htm"
        longest = "https://127.0.0.1/" + "m" * (MAX_URL - len("https://127.0.0.1/"))
        cases = [
            (None, b"http://127.0.0.1/old/send.cgi"),
            (b"https://127.0.0.1/new/form.htm", b"https://127.0.0.1/new/send.cgi"),
            (b"https://127.0.0.1/new/form.htm\n", b"https://127.0.0.1/new/send.cgi"),
            (b"https://127.0.0.1/new/\r\n", b"https://127.0.0.1/new/send.cgi"),
            (longest.encode() + b"\n", b"https://127.0.0.1/send.cgi"),
            (b"", b"http://127.0.0.1/old/send.cgi"),  # none: the URL as typed
        ]
        for location, target in cases:
            with self.subTest(location=location):
                self.box.write("tmp_loc.$$$", b"https://stale.example/left/by/an/earlier/run")
                self.fetch_with(location)
                r, lines = self.url_line(typed)
                self.assertEqual(lines, [b"[FORM TYPE:POST URL:" + target + b"]"], r)
                self.assertEqual(self.box.read(".found"), b"False")  # removed before httpget

    def test_a_final_url_longer_than_the_limit_ends_the_fetch(self):
        self.fetch_with(b"https://127.0.0.1/" + b"m" * (MAX_URL + 1 - len("https://127.0.0.1/")) + b"\n")
        r = self.box.run(["http://127.0.0.1/form.htm"], stdin="")
        self.assertEqual((r.returncode, r.stderr), (255, URL_TOO_LONG))
        self.assertEqual([name for name, _ in self.box.calls()], ["httpget"])


class PageFile(SandboxTest):
    """A local page is read by nkf alone, and never through one of vorna's own files."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)

    def test_a_page_that_is_no_regular_file_is_refused_before_anything_runs(self):
        os.mkfifo(self.box.file("fifo.htm"))
        os.mkdir(self.box.file("dir.htm"))
        self.box.write("unreadable.htm", FORM_PAGE)
        os.chmod(self.box.file("unreadable.htm"), 0)
        for page in ("/dev/zero", "fifo.htm", "dir.htm", "missing.htm", "unreadable.htm"):
            with self.subTest(page=page):
                if page == "unreadable.htm" and os.geteuid() == 0:
                    continue  # the superuser reads it all the same
                r = self.box.run([page], timeout=20)
                self.assertEqual((r.returncode, r.stdout, r.stderr),
                                 (255, b"", bracketed(page + " がオープンできません。")))
                self.assertEqual(self.box.calls(), [])
                self.assertFalse(self.box.exists("tmp_txt.$$$"))

    def test_a_page_named_as_a_working_file_is_refused_and_left_alone(self):
        os.mkdir(self.box.file("sub"))
        for name in ("tmp_txt.$$$", "./tmp_url.$$$", "tmp_dA.$$$", "tmp_iZ.$$$", "tmp_d27.$$$",
                     "sub/../tmp_i1000.$$$", "tmp_d0.$$$", "./tmp_i0.$$$", "__TMP___",
                     "__TMP2__", "__ORDER_", "sub/../__ORDER_.bod", "__ORDER_.hed", "__HEAD__",
                     self.box.file("__BODY__"), "tmp_typ.$$$", "tmp_jar.$$$", "__ORDER_.jar",
                     "__URL___"):
            with self.subTest(name=name):
                self.box.write(name, FORM_PAGE)
                r = self.box.run([name])
                self.assertEqual((r.returncode, r.stdout, r.stderr), (255, b"", bracketed(
                    name + " は vorna の作業ファイルと同じ名前です。別の名前にしてください。")))
                self.assertEqual(self.box.read(name), FORM_PAGE.encode("cp932"))
                self.assertEqual(self.box.calls(), [])
                os.remove(self.box.file(name))
        # The same name in another directory is a page like any other.
        self.box.write("sub/tmp_txt.$$$", FORM_PAGE)
        self.box.run(["sub/tmp_txt.$$$"])
        self.assertEqual(self.box.calls("nkf"), [
            ("nkf", ["nkf.exe", "-sO", "sub/tmp_txt.$$$", "tmp_txt.$$$"]),
            ("nkf", ["nkf.exe", "--guess", "sub/tmp_txt.$$$"])])
        self.assertEqual(self.box.read("sub/tmp_txt.$$$"), FORM_PAGE.encode("cp932"))

    def test_a_link_named_as_the_converted_page_is_removed_before_nkf_runs(self):
        # The real nkf truncates its output, which through the link would be the page itself.
        self.box.fake("nkf", FAKE_REAL_NKF)
        for link in (os.symlink, os.link):
            with self.subTest(link=link.__name__):
                self.box.write("page.htm", FORM_PAGE)
                if self.box.exists("tmp_txt.$$$"):
                    os.remove(self.box.file("tmp_txt.$$$"))
                link(self.box.file("page.htm"), self.box.file("tmp_txt.$$$"))
                r = self.box.run(["page.htm"])
                self.assertIn(b"Character Set [????]", r.stdout)  # the page was scanned
                self.assertEqual(self.box.read("page.htm"), FORM_PAGE.encode("cp932"))
                self.assertFalse(os.path.islink(self.box.file("tmp_txt.$$$")))
                self.assertEqual(os.stat(self.box.file("page.htm")).st_nlink, 1)


class OutsideProgramFailures(SandboxTest):
    def test_each_failure_has_its_bracketed_message_and_exit_code(self):
        fetch_failed = bracketed("httpget が正常に終了しませんでした。")
        nkf_failed = bracketed("nkf が正常に終了しませんでした。")
        cases = [
            # (httpget, nkf, argument, stderr)
            (FAKE_FAIL, FAKE_COPY, "http://127.0.0.1/", fetch_failed),
            (FAKE_KILLED, FAKE_COPY, "http://127.0.0.1/", fetch_failed),
            (None, FAKE_COPY, "http://127.0.0.1/", fetch_failed),
            (FAKE_FETCH, FAKE_FAIL, "http://127.0.0.1/", nkf_failed),
            (FAKE_FETCH, FAKE_KILLED, "http://127.0.0.1/", nkf_failed),
            (FAKE_FETCH, None, "http://127.0.0.1/", nkf_failed),
            # Success reported, nothing written: the converted page is still the empty file
            # that vorna made for nkf to write into, and the page was not empty.
            (None, FAKE_OK, "page.htm", nkf_failed),
        ]
        for httpget, nkf, argument, stderr in cases:
            for prog in ("httpget", "nkf"):
                for leftover in (prog, prog + ".py"):
                    if os.path.exists(os.path.join(self.box.bin, leftover)):
                        os.remove(os.path.join(self.box.bin, leftover))
            if httpget:
                self.box.fake("httpget", httpget)
            if nkf:
                self.box.fake("nkf", nkf)
            for stale in ("tmp_txt.$$$",):
                if self.box.exists(stale):
                    os.remove(self.box.file(stale))
            self.box.write("page.htm", FORM_PAGE)
            # Only the sandbox's own programs: a program the case leaves out is missing.
            r = self.box.run([argument], env={"PATH": self.box.bin})
            self.assertEqual((r.returncode, r.stderr), (255, stderr), (httpget, nkf))

    def test_a_conversion_with_nothing_in_it(self):
        # nkf's output file stands empty until nkf writes it: nothing out of a page that was
        # something is a failed conversion; out of an empty page, an empty page without a form.
        no_form = bracketed("FORM　タグが見つかりませんでした。")
        nkf_failed = bracketed("nkf が正常に終了しませんでした。")
        for nkf, page, stderr in ((FAKE_OK, FORM_PAGE, nkf_failed),
                                  (FAKE_REAL_NKF, "", no_form)):
            with self.subTest(nkf=nkf, page=page):
                self.box.fake("nkf", nkf)
                self.box.write("page.htm", page)
                r = self.box.run(["page.htm"])
                self.assertEqual((r.returncode, r.stderr), (255, stderr), r)

    def test_a_program_that_is_not_executable_counts_as_failing(self):
        path = self.box.fake("nkf", FAKE_COPY)
        os.chmod(path, 0o644)
        self.box.write("page.htm", FORM_PAGE)
        r = self.box.run(["page.htm"])
        self.assertEqual((r.returncode, r.stderr),
                         (255, bracketed("nkf が正常に終了しませんでした。")))


class Scan(SandboxTest):
    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_COPY)

    def test_a_page_without_forms(self):
        self.box.write("page.htm", "<html><body>no form here</body></html>")
        r = self.box.run(["page.htm"])
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stdout, CONVERTING + SCANNING)
        self.assertEqual(r.stderr, bracketed("FORM　タグが見つかりませんでした。"))

    def test_progress_marks_follow_the_scanning_line(self):
        # Three inputs and a br inside the form: four handled tags, four marks.
        self.box.write("page.htm", "<form><input name=a><br><input name=b><input name=c></form>")
        r = self.box.run(["page.htm"])
        self.assertTrue(r.stdout.startswith(CONVERTING + SCANNING + b"\xa5" * 4 + b"\n"),
                        r.stdout)

    def test_the_page_ending_inside_a_tag_ends_the_program(self):
        # The first form is written whole; the second is on disk as far as it was written.
        self.box.write("page.htm", "<form action=a><input name=x></form><form action=b><input name=")
        r = self.box.run(["page.htm"])
        self.assertEqual((r.returncode, r.stderr), (255, b"unexpect EOF \n"))
        self.assertEqual(self.box.read("tmp_dA.$$$"), FORM_SIGNATURE + form_record(
            0x00, b"g", 0, [b"aa"]) + form_record(0x10, b"t", 0, [b"nx", b"l"]) + b"\0")
        self.assertEqual(self.box.read("tmp_iA.$$$"), form_offsets([5, 19]))
        self.assertEqual(self.box.read("tmp_dB.$$$"),
                         FORM_SIGNATURE + form_record(0x00, b"g", 0, [b"ab"]) + b"\0")
        self.assertEqual(self.box.read("tmp_iB.$$$"), form_offsets([5]))

    def test_forms_after_the_26th_are_scanned_under_their_numbers(self):
        self.box.write("page.htm", "".join("<form action=f%d><input name=t></form>" % i
                                           for i in range(1, 29)))
        r = self.box.run(["page.htm"], stdin="")  # the first form's prompt ends the run
        self.assertEqual(r.returncode, 255)
        self.assertTrue(r.stdout.startswith(CONVERTING + SCANNING + b"\xa5" * 28 + b"\n"),
                        r.stdout[:80])
        self.assertEqual(sorted(n for n in os.listdir(self.box.dir) if n.startswith("tmp_d")),
                         sorted(["tmp_d%c.$$$" % c for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"] +
                                ["tmp_d27.$$$", "tmp_d28.$$$"]))
        self.assertIn(b"af28\0", self.box.read("tmp_d28.$$$"))

    def test_a_page_whose_forms_are_all_skipped_ends_with_a_message(self):
        self.box.write("page.htm", "<form><input type=hidden name=h></form><form></form>")
        r = self.box.run(["page.htm"])
        self.assertEqual(r.returncode, 255)
        self.assertEqual(r.stderr, bracketed(
            "このページには入力できる FORM がありません。(-e ですべての FORM を表示します)"))


class RealNkf(SandboxTest):
    def test_pages_in_each_code_reach_the_scanner_in_shift_jis(self):
        self.box.fake("nkf", FAKE_REAL_NKF)
        text = "<form action=q>お名前 <input name=n value=\"山田\"></form>\n"
        for codec in ("euc_jp", "iso2022_jp", "utf-8", "cp932"):
            self.box.write("page.htm", text.encode(codec))
            self.box.run(["page.htm"])
            self.assertEqual(self.box.read("tmp_txt.$$$"), text.encode("cp932"), codec)


if __name__ == "__main__":
    unittest.main()
