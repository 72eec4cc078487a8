"""esewww on stored responses: through the real w3m in dump mode, through a fake w3m that
records its arguments, and without w3m on PATH."""

import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ESEWWW = os.path.abspath(os.path.join(os.environ.get('VORNA_BUILD_DIR', 'build'), 'esewww'))

PAGE = '<html><body><h1>見出し</h1><p>日本語のテキスト</p></body></html>'
# Bytes that are valid text both in Shift_JIS and in EUC-JP, with a different meaning in each:
# only the charset that the header names can tell them apart.
AMBIGUOUS = b'\xe0\xa1\xe0\xa2\xe8\xa8\xe9\xe9'


def header(content_type, status_line=b'HTTP/1.1 200 OK'):
    lines = [status_line, b'Date: Sun, 20 Dec 2026 01:00:00 GMT']
    if content_type is not None:
        lines.append(b'Content-Type: ' + content_type)
    return b''.join(line + b'\r\n' for line in lines)


class ViewerTestCase(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name
        self.env = dict(os.environ, LC_ALL='C.UTF-8', TERM='dumb')

    def tearDown(self):
        self._tmp.cleanup()

    def store(self, head, body):
        """Writes __HEAD__ (unless `head` is None) and __BODY__."""
        if head is not None:
            with open(os.path.join(self.dir, '__HEAD__'), 'wb') as f:
                f.write(head)
        with open(os.path.join(self.dir, '__BODY__'), 'wb') as f:
            f.write(body)

    def view(self, args=('file:///__BODY__', '-R__HEAD__'), stdout=subprocess.PIPE):
        return subprocess.run(['esewww.exe'] + list(args), executable=ESEWWW, cwd=self.dir,
                              env=self.env, stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=120)

    def without_w3m(self):
        """PATH holds only an empty directory."""
        empty = os.path.join(self.dir, 'empty-bin')
        os.mkdir(empty)
        self.env['PATH'] = empty


@unittest.skipUnless(shutil.which('w3m'), 'w3m is not installed')
class DumpTest(ViewerTestCase):
    """The real w3m, standard output a pipe: the dump in Shift-JIS, like vorna's own output
    to a pipe, whatever the locale."""

    def dump(self, content_type, body):
        self.store(header(content_type), body)
        result = self.view()
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode('cp932')

    def test_html_is_shown_as_text(self):
        for content_type, codec in ((b'text/html; charset=Shift_JIS', 'cp932'),
                                    (b'text/html; charset=EUC-JP', 'euc_jp'),
                                    (b'text/html; charset=ISO-2022-JP', 'iso2022_jp'),
                                    (b'text/html; charset=UTF-8', 'utf-8'),
                                    (None, 'utf-8')):
            with self.subTest(content_type):
                text = self.dump(content_type, PAGE.encode(codec))
                self.assertIn('見出し', text)
                self.assertIn('日本語のテキスト', text)
                self.assertNotIn('<h1>', text)

    def test_charset_of_the_header_decides(self):
        for charset, codec in ((b'Shift_JIS', 'cp932'), (b'x-sjis', 'cp932'),
                               (b'SJIS', 'cp932'), (b'Windows-31J', 'cp932'),
                               (b'EUC-JP', 'euc_jp'), (b'x-euc-jp', 'euc_jp'),
                               (b'"euc-jp"', 'euc_jp')):
            with self.subTest(charset):
                text = self.dump(b'text/plain; charset=' + charset, AMBIGUOUS)
                self.assertEqual(text.strip(), AMBIGUOUS.decode(codec))

    def test_type_of_the_header_decides(self):
        body = b'<p>one</p><b>two</b>'
        for content_type, shown in ((b'text/html', 'one\n\ntwo'),
                                    (b'TEXT/HTML; charset=us-ascii', 'one\n\ntwo'),
                                    (b'text/plain', body.decode()),
                                    (b'application/json', body.decode())):
            with self.subTest(content_type):
                self.assertEqual(self.dump(content_type, body).strip(), shown)

    def test_relative_links_point_at_the_site(self):
        # As w3m shows them in its list of links (display_link_number, from the user's own
        # w3m configuration): resolved against the answer's URL; a page's own absolute base
        # still wins; without a URL, against the stored file as before.
        w3m_dir = os.path.join(self.dir, '.w3m')
        os.mkdir(w3m_dir)
        with open(os.path.join(w3m_dir, 'config'), 'w') as f:
            f.write('display_link_number 1\n')
        self.env['HOME'] = self.dir
        links = b'<a href="next.php?a=1&amp;b=2">n</a> <a href="/top">t</a> <a href="../up">u</a>'
        site = 'http://127.0.0.1:8080/mail/confirm.php'
        cases = ((links, ['-B' + site], ['http://127.0.0.1:8080/mail/next.php?a=1&b=2',
                                         'http://127.0.0.1:8080/top', 'http://127.0.0.1:8080/up']),
                 (b'<head><base href="https://other.test/x/"></head>' + links, ['-B' + site],
                  ['https://other.test/x/next.php?a=1&b=2', 'https://other.test/top',
                   'https://other.test/up']),
                 (links, [], ['file://%s/next.php?a=1&b=2' % self.dir, 'file:///top',
                              'file://%s/up' % os.path.dirname(self.dir)]))
        for body, base, expected in cases:
            with self.subTest(body=body, base=base):
                self.store(header(b'text/html'), b'<html><body>' + body + b'</body></html>')
                result = self.view(['file:///__BODY__', '-R__HEAD__'] + base)
                self.assertEqual((result.returncode, result.stderr), (0, b''))
                listed = re.findall(r'^\[\d+\] (\S+)$', result.stdout.decode('cp932'), re.M)
                self.assertEqual(listed, expected)

    def test_error_answer_is_shown_with_a_note(self):
        self.store(header(b'text/html', b'HTTP/1.1 404 Not Found'), b'<p>no such page</p>')
        result = self.view()
        self.assertEqual(result.stdout.decode('cp932').strip(), 'no such page')
        self.assertEqual(result.stderr, b'esewww: the server answered HTTP/1.1 404 Not Found\n')


@unittest.skipUnless(shutil.which('w3m'), 'w3m is not installed')
class InteractiveTest(ViewerTestCase):
    """The real w3m on a pseudo-terminal, with a home where no history can be kept."""

    def test_q_leaves_at_once_and_without_a_word_of_history(self):
        self.store(header(b'text/html'), b'<p>the answer</p>')
        self.env.update(TERM='xterm', HOME=os.path.join(self.dir, 'no such home'))
        master, slave = pty.openpty()
        process = subprocess.Popen(['esewww.exe', 'file:///__BODY__', '-R__HEAD__'],
                                   executable=ESEWWW, cwd=self.dir, env=self.env, stdin=slave,
                                   stdout=slave, stderr=slave, start_new_session=True)
        shown = b''

        def read_until(done, seconds):
            nonlocal shown
            deadline = time.time() + seconds
            while not done() and time.time() < deadline:
                if select.select([master], [], [], 0.1)[0]:
                    try:
                        shown += os.read(master, 4096)
                    except OSError:
                        return
        try:
            read_until(lambda: b'Viewing' in shown, 30)  # w3m's status line: the page is up
            self.assertIn(b'answer', shown)
            os.write(master, b'q')
            read_until(lambda: process.poll() is not None, 10)
            read_until(lambda: False, 0.3)  # what it writes last
            self.assertEqual(process.poll(), 0, shown[-300:])
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
            os.close(slave)
            os.close(master)
        self.assertNotIn(b'exit w3m', shown)
        self.assertNotIn(b'history', shown)


class W3mArgumentsTest(ViewerTestCase):
    """A fake w3m on PATH records how it was started and ends with status 7."""

    def setUp(self):
        super().setUp()
        bin_dir = os.path.join(self.dir, 'bin')
        os.mkdir(bin_dir)
        self.record = os.path.join(self.dir, 'w3m-args')
        # It keeps what it was given to read, too.
        with open(os.path.join(bin_dir, 'w3m'), 'w') as f:
            f.write('#!%s\nimport sys\nopen(%r, "w").write("\\n".join(sys.argv[1:]))\n'
                    'open(%r, "wb").write(open(sys.argv[-1], "rb").read())\n'
                    'sys.exit(7)\n' % (sys.executable, self.record, self.record + '-page'))
        os.chmod(os.path.join(bin_dir, 'w3m'), 0o755)
        self.env['PATH'] = bin_dir

    def w3m_args(self, result):
        """w3m's arguments after the options every start has: no history, no exit question."""
        self.assertEqual(result.returncode, 7, result.stderr)  # w3m's status is esewww's
        with open(self.record) as f:
            args = f.read().split('\n')
        self.assertEqual(args[:4], ['-o', 'use_history=0', '-o', 'confirm_qq=0'])
        return args[4:]

    def test_arguments(self):
        cases = (
            (b'text/html; charset=Shift_JIS', ['-T', 'text/html', '-I', 'Shift_JIS']),
            (b'text/html;charset="x-sjis"', ['-T', 'text/html', '-I', 'Shift_JIS']),
            (b'text/html; charset=EUC-JP', ['-T', 'text/html', '-I', 'EUC-JP']),
            (b'text/html; charset=csISO2022JP', ['-T', 'text/html', '-I', 'ISO-2022-JP']),
            (b'text/plain; format=flowed; charset=utf8', ['-T', 'text/plain', '-I', 'UTF-8']),
            (b'text/html; charset=ISO-8859-1', ['-T', 'text/html', '-I', 'ISO-8859-1']),
            (b'text/html; charset=-dump', ['-T', 'text/html']),
            (b'text/html; charset="a b;c"', ['-T', 'text/html']),
            (b'text/html', ['-T', 'text/html']),
            (b'image/png', ['-T', 'text/plain']),
            (None, ['-T', 'text/html']),
        )
        for content_type, expected in cases:
            with self.subTest(content_type):
                self.store(header(content_type), b'<p>x</p>')
                result = self.view()
                self.assertEqual(self.w3m_args(result),
                                 expected + ['-O', 'Shift_JIS', '-dump', './__BODY__'])
                self.assertEqual(result.stderr, b'')

    def test_last_response_of_the_header_counts(self):
        self.store(header(b'text/plain; charset=Shift_JIS', b'HTTP/1.1 302 Found') +
                   header(None, b'HTTP/1.1 200 OK'), b'<p>x</p>')
        result = self.view()
        self.assertEqual(self.w3m_args(result),
                         ['-T', 'text/html', '-O', 'Shift_JIS', '-dump', './__BODY__'])
        self.assertEqual(result.stderr, b'')

    def test_interactive_on_a_terminal_in_the_terminals_code(self):
        self.store(header(b'text/html'), b'<p>x</p>')
        for locale, code in (('C.UTF-8', 'UTF-8'), ('C', 'Shift_JIS')):
            with self.subTest(locale):
                self.env['LC_ALL'] = locale
                master, slave = pty.openpty()
                try:
                    result = self.view(stdout=slave)
                finally:
                    os.close(slave)
                    os.close(master)
                self.assertEqual(self.w3m_args(result), ['-T', 'text/html', '-O', code, './__BODY__'])

    def test_an_html_answer_is_read_behind_its_base(self):
        # w3m reads a copy in memory that begins with a base element of the answer's URL,
        # written so that nothing of the URL is taken for markup; a UTF-8 byte order mark
        # stays in front. A page that is not HTML, or whose code an ASCII element cannot
        # share, is read from its file as without a URL.
        url = 'https://127.0.0.1:8443/mail/confirm.php?a=1&b="<x>"&c=\u3042'
        base = (b'<base href="https://127.0.0.1:8443/mail/confirm.php?a=1&amp;'
                b'b=&quot;&lt;x&gt;&quot;&amp;c=%E3%81%82">')
        bom = b'\xef\xbb\xbf'
        utf16 = '<p>x</p>'.encode('utf-16')
        cases = ((b'text/html', b'<p>x</p>', base + b'<p>x</p>'),
                 (None, b'', base),
                 (b'application/xhtml+xml', b'<p>x</p>', base + b'<p>x</p>'),
                 (b'text/html; charset=UTF-8', bom + b'<p>x</p>', bom + base + b'<p>x</p>'),
                 (b'text/plain', b'<p>x</p>', None),
                 (b'text/html', utf16, None))
        for content_type, body, page in cases:
            with self.subTest(content_type=content_type, body=body):
                self.store(header(content_type), body)
                result = self.view(('file:///__BODY__', '-R__HEAD__', '-B' + url))
                args = self.w3m_args(result)
                self.assertEqual(result.stderr, b'')
                with open(self.record + '-page', 'rb') as f:
                    self.assertEqual(f.read(), page if page is not None else body)
                if page is None:
                    self.assertEqual(args[-1], './__BODY__')
                else:
                    self.assertRegex(args[-1], r'^/proc/self/fd/\d+$')
                # The copy is in memory only: the directory holds nothing new.
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 ['__BODY__', '__HEAD__', 'bin', 'w3m-args', 'w3m-args-page'])

    def test_body_names_and_missing_header(self):
        self.store(None, b'<p>x</p>')
        os.rename(os.path.join(self.dir, '__BODY__'), os.path.join(self.dir, '-odd name'))
        for args, warned in ((['file:///-odd name'], False),
                             (['-R', 'no such header', 'file:///-odd name'], True)):
            with self.subTest(args=args):
                result = self.view(args)
                self.assertEqual(self.w3m_args(result),
                                 ['-T', 'text/html', '-O', 'Shift_JIS', '-dump', './-odd name'])
                self.assertEqual(len(result.stderr.splitlines()), int(warned))


class FallbackTest(ViewerTestCase):
    """No w3m on PATH: the status line and the body as text."""

    BODY = b'<p>\x82\xa0 answer</p>\n\x1b[31mred\x07\n'

    def test_pipe_gets_the_bytes(self):
        self.without_w3m()
        self.store(header(b'text/html; charset=Shift_JIS', b'HTTP/1.1 200 OK'), self.BODY)
        result = self.view()
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b'HTTP/1.1 200 OK\n\n' + self.BODY)
        self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertIn(b'w3m', result.stderr)

    def show_on_terminal(self):
        """Runs esewww with standard output on a pseudo-terminal; (result, what it showed)."""
        master, slave = pty.openpty()
        try:
            result = self.view(stdout=slave)
            os.close(slave)
            shown = b''
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the other side is closed and everything read
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        return result, shown.replace(b'\r\n', b'\n')

    def test_terminal_gets_no_control_bytes(self):
        self.without_w3m()
        self.env['LC_ALL'] = 'C'  # a Shift-JIS console: the Shift-JIS character passes whole
        self.store(header(b'text/html'), self.BODY)
        result, shown = self.show_on_terminal()
        self.assertEqual(result.returncode, 0)
        self.assertEqual(shown, b'HTTP/1.1 200 OK\n\n<p>\x82\xa0 answer</p>\n?[31mred?\n')

    # (locale, status line, body, what the terminal gets). On a UTF-8 console the C1 controls
    # are U+0080 to U+009F and stray bytes 0x80 to 0x9F; on any other console vorna's code,
    # Shift-JIS, is written, where 0x80 and a lead byte without its trail byte are dropped.
    C1_CASES = (
        ('C.UTF-8', b'HTTP/1.1 200 O\xc2\x9bK',
         b'a\xc2\x9b31mb \xc2\x85c \x9b[2Jd \xe3\x81\x82e \xc2\xa0f \xe3\x81\n',
         b'HTTP/1.1 200 OK\n\na31mb c [2Jd \xe3\x81\x82e \xc2\xa0f \n'),
        ('C', b'HTTP/1.1 200 O\x80K\x9b',
         b'\x80x \x82\xa0y \x9b z \x9b\n\x90',
         b'HTTP/1.1 200 OK\n\nx \x82\xa0y  z \n'),
    )

    def test_terminal_gets_no_c1_controls(self):
        self.without_w3m()
        for locale, status_line, body, expected in self.C1_CASES:
            with self.subTest(locale):
                self.env['LC_ALL'] = locale
                self.store(header(b'text/html', status_line), body)
                result, shown = self.show_on_terminal()
                self.assertEqual(result.returncode, 0)
                self.assertEqual(shown, expected)

    def test_status_text_loses_its_c1_controls_everywhere(self):
        # Also through a pipe (the body stays as it is there) and in the note on stderr.
        self.without_w3m()
        for locale, status_line in (('C.UTF-8', b'HTTP/1.1 404 Not\xc2\x9b Found\xc2\x90'),
                                    ('C', b'HTTP/1.1 404 Not\x9b Fo\x80und')):
            with self.subTest(locale):
                self.env['LC_ALL'] = locale
                self.store(header(b'text/html', status_line), self.BODY)
                result = self.view()
                self.assertEqual(result.stdout, b'HTTP/1.1 404 Not Found\n\n' + self.BODY)
                self.assertIn(b'esewww: the server answered HTTP/1.1 404 Not Found\n',
                              result.stderr)


class FailureTest(ViewerTestCase):
    def test_failures(self):
        self.store(header(b'text/html'), b'x')
        for args, status in ((['file:///missing', '-R__HEAD__'], 1),
                             (['http://127.0.0.1/', '-R__HEAD__'], 2),
                             (['-R__HEAD__'], 2),
                             ([], 2),
                             (['file:///__BODY__', '-x'], 2),
                             (['file:///__BODY__', '-R'], 2),
                             (['file:///__BODY__', 'file:///__BODY__'], 2),
                             (['file:///__BODY__', '-B'], 2),
                             (['file:///__BODY__', '-Bftp://127.0.0.1/'], 2),
                             (['file:///__BODY__', '-Bfile:///etc/passwd'], 2),
                             (['file:///__BODY__', '-Bhttp://127.0.0.1/a b'], 2)):
            with self.subTest(args=args):
                result = self.view(args)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stderr.startswith(b'esewww: ') or
                                result.stderr.startswith(b'usage: '), result.stderr)
                self.assertEqual(result.stdout, b'')


if __name__ == '__main__':
    unittest.main()
