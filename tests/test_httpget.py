"""httpget against a real local HTTP server: fetching a page into a file, and carrying out
order files as vorna writes them."""

import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_server  # noqa: E402
from http_server import TestServer, closed_port, silent_port  # noqa: E402
from harness import order_bytes  # noqa: E402

HTTPGET = os.path.abspath(os.path.join(os.environ.get('VORNA_BUILD_DIR', 'build'), 'httpget'))

# libcurl would send 127.0.0.1 through a proxy named in the environment.
ENV = {k: v for k, v in os.environ.items() if not k.lower().endswith('_proxy')}

FORM_TYPE = b'Content-Type: application/x-www-form-urlencoded'


def run_httpget(args, cwd, max_file_size=None):
    """Runs httpget in `cwd`; with `max_file_size` every write beyond that many bytes of a
    file fails, as on a full disk."""
    def limit_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # EFBIG from write() instead of a signal
        resource.setrlimit(resource.RLIMIT_FSIZE, (max_file_size, max_file_size))
    return subprocess.run([HTTPGET] + args, cwd=cwd, env=ENV, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120,
                          preexec_fn=limit_files if max_file_size else None)


class ServerTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = TestServer().start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.server.clear()
        self._tmp = tempfile.TemporaryDirectory()
        self.dir = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), 'rb') as f:
            return f.read()

    def assertFailed(self, result):
        """Non-zero status and exactly one reason line on standard error."""
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertTrue(lines[0].startswith(b'httpget: '), result.stderr)


class FetchTest(ServerTestCase):
    """httpget URL FILE"""

    BINARY = bytes(range(256)) * 1500  # many writes, every byte value

    def test_success_writes_the_body_exactly(self):
        self.server.add_route('/binary', self.BINARY, 'application/octet-stream')
        for target, body in (('/page', http_server.PAGE_BODY), ('/binary', self.BINARY),
                             ('/redirect', http_server.PAGE_BODY)):
            with self.subTest(target=target):
                result = run_httpget([self.server.url(target), 'out'], self.dir)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b'')  # no progress bar off a terminal
                self.assertEqual(self.read('out'), body)
                self.assertEqual(os.listdir(self.dir), ['out'])

    def test_redirect_is_followed_with_get(self):
        run_httpget([self.server.url('/redirect'), 'out'], self.dir)
        self.assertEqual([(r.method, r.target) for r in self.server.requests],
                         [('GET', b'/redirect'), ('GET', b'/page')])

    def test_failures_write_nothing(self):
        with closed_port() as port:
            cases = {
                '404': self.server.url('/missing'),
                '500': self.server.url('/error'),
                'refused connection': 'http://127.0.0.1:%d/' % port,
                'ftp URL': 'ftp://127.0.0.1/file',
                'file URL': 'file:///etc/passwd',
                'redirect to ftp': self.server.url('/redirect-ftp'),
                'endless redirects': self.server.url('/loop/0'),
            }
            for name, url in cases.items():
                with self.subTest(name):
                    result = run_httpget([url, 'out'], self.dir)
                    self.assertFailed(result)
                    self.assertEqual(os.listdir(self.dir), [])  # no file, no temporary left

    def test_other_schemes_are_never_tried(self):
        with silent_port() as (port, connected):
            self.server.add_redirect('/to-ftp', 'ftp://127.0.0.1:%d/file' % port)
            for url in ('ftp://127.0.0.1:%d/file' % port, self.server.url('/to-ftp')):
                with self.subTest(url):
                    self.assertFailed(run_httpget([url, 'out'], self.dir))
                    self.assertFalse(connected())

    def test_body_that_cannot_be_written_whole_fails(self):
        self.server.add_route('/binary', self.BINARY, 'application/octet-stream')
        result = run_httpget([self.server.url('/binary'), 'out'], self.dir,
                             max_file_size=len(self.BINARY) // 2)
        self.assertFailed(result)
        self.assertIn(b'out', result.stderr)
        self.assertEqual(os.listdir(self.dir), [])

    def test_redirects_stop_after_ten(self):
        run_httpget([self.server.url('/loop/0'), 'out'], self.dir)
        self.assertEqual(len(self.server.requests), 11)

    def test_failure_keeps_an_older_file(self):
        with open(self.path('out'), 'wb') as f:
            f.write(b'older')
        self.assertFailed(run_httpget([self.server.url('/missing'), 'out'], self.dir))
        self.assertEqual(self.read('out'), b'older')

    def test_unwritable_target(self):
        os.mkdir(self.path('a directory'))
        for target in ('no such directory/out', 'a directory'):
            with self.subTest(target):
                self.assertFailed(run_httpget([self.server.url('/page'), target], self.dir))
        self.assertEqual(os.listdir(self.path('a directory')), [])

    def test_wrong_command_line(self):
        for args in ([], ['http://127.0.0.1/'], ['@'], ['a', 'b', 'c']):
            with self.subTest(args=args):
                self.assertEqual(run_httpget(args, self.dir).returncode, 2)


class OrderTest(ServerTestCase):
    """httpget @ORDER"""

    def write(self, name, data):
        with open(self.path(name), 'wb') as f:
            f.write(data)

    def send(self, method, target, body=None, name='__ORDER_', header=FORM_TYPE + b'\r\n'):
        uri = self.server.url(target).encode('latin-1')
        self.write(name, order_bytes(method, uri, name.encode()))
        if body is not None:
            self.write(name + '.bod', body)
            self.write(name + '.hed', header)
        return run_httpget(['@' + name], self.dir)

    def assertResponse(self, result, status_line, body):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b'')
        head = self.read('__HEAD__')
        self.assertTrue(head.endswith(b'\r\n'))
        lines = head[:-2].split(b'\r\n')
        self.assertEqual(lines[0], status_line)
        self.assertNotIn(b'', lines)  # no blank line, no bare LF or CR in a line
        self.assertFalse(any(b'\n' in line or b'\r' in line for line in lines))
        self.assertIn(b'Content-Length: %d' % len(body), lines)
        self.assertEqual(self.read('__BODY__'), body)
        return lines

    def test_get_sends_path_and_query_exactly(self):
        target = '/echo?q=a+b&kanji=%82%A0&empty=&dot=x%2Ey'
        result = self.send(b'GET', target)
        [request] = self.server.requests
        self.assertEqual((request.method, request.target, request.body),
                         ('GET', target.encode(), b''))
        self.assertResponse(result, b'HTTP/1.1 200 OK', http_server.echo_text(request))

    def test_post_sends_body_and_content_type_exactly(self):
        bodies = {
            'form query': b'name=%82%A0&v=a+b',
            'empty': b'',
            'any bytes': b'\x00\r\n\xff%&=\x1b',
            'large': b'k=' + b'%82%A0' * 400000,
        }
        for label, body in bodies.items():
            with self.subTest(label):
                self.server.clear()
                result = self.send(b'POST', '/echo?x=1', body)
                [request] = self.server.requests
                self.assertEqual((request.method, request.target, request.body),
                                 ('POST', b'/echo?x=1', body))
                self.assertEqual(request.headers.get_all('Content-Type'),
                                 ['application/x-www-form-urlencoded'])
                self.assertEqual(request.headers['Content-Length'], str(len(body)))
                self.assertIsNone(request.headers['Expect'])
                self.assertResponse(result, b'HTTP/1.1 200 OK', http_server.echo_text(request))

    def test_header_file_lines_are_sent(self):
        self.send(b'POST', '/echo', b'a=1',
                  header=FORM_TYPE + b'\r\n\r\nX-Extra: one two\nX-Other: 3\r\n')
        [request] = self.server.requests
        self.assertEqual(request.headers['X-Extra'], 'one two')
        self.assertEqual(request.headers['X-Other'], '3')

    def test_typed_order_name_with_blank_and_directory(self):
        os.mkdir(self.path('saved'))
        result = self.send(b'POST', '/echo', b'q=1', name='saved/my order')
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.server.requests[0].body, b'q=1')

    def test_error_answers_are_shown_not_failed(self):
        for target, status_line, body in (
                ('/missing', b'HTTP/1.1 404 Not Found', http_server.MISSING_BODY),
                ('/error', b'HTTP/1.1 500 Internal Server Error', http_server.ERROR_BODY)):
            with self.subTest(target):
                self.assertResponse(self.send(b'GET', target), status_line, body)

    def test_redirect_keeps_only_the_final_response(self):
        lines = self.assertResponse(self.send(b'GET', '/redirect'), b'HTTP/1.1 200 OK',
                                    http_server.PAGE_BODY)
        self.assertFalse([line for line in lines if line.lower().startswith(b'location:')])
        self.assertEqual(len(self.server.requests), 2)

    def test_response_that_cannot_be_written_whole_fails(self):
        self.server.add_route('/binary', FetchTest.BINARY, 'application/octet-stream')
        uri = self.server.url('/binary').encode()
        self.write('__ORDER_', order_bytes(b'GET', uri))
        result = run_httpget(['@__ORDER_'], self.dir, max_file_size=len(FetchTest.BINARY) // 2)
        self.assertFailed(result)
        self.assertEqual(os.listdir(self.dir), ['__ORDER_'])

    def test_lf_line_ends_are_accepted(self):
        uri = self.server.url('/page').encode()
        self.write('__ORDER_', order_bytes(b'GET', uri).replace(b'\r\n', b'\n'))
        self.assertEqual(run_httpget(['@__ORDER_'], self.dir).returncode, 0)
        self.assertEqual(self.read('__BODY__'), http_server.PAGE_BODY)

    def test_failed_transfers_leave_no_response(self):
        with closed_port() as port:
            cases = {
                'refused connection': 'http://127.0.0.1:%d/' % port,
                'redirect to ftp': self.server.url('/redirect-ftp'),
                'ftp URL': 'ftp://127.0.0.1/file',
                'file URL': 'file:///etc/passwd',
                'endless redirects': self.server.url('/loop/0'),
            }
            for name, uri in cases.items():
                with self.subTest(name):
                    self.write('__ORDER_', order_bytes(b'GET', uri.encode()))
                    self.assertFailed(run_httpget(['@__ORDER_'], self.dir))
                    self.assertEqual(os.listdir(self.dir), ['__ORDER_'])

    def test_bad_order_files_are_refused(self):
        uri = self.server.url('/echo').encode()
        good = [b'Method: GET', b'Response-Header: __HEAD__', b'Response-Entity-Body: __BODY__',
                b'URI: ' + uri]
        post = [b'Method: POST', b'Request-Entity-Header: o.hed', b'Request-Entity-Body: o.bod',
                b'Response-Header: __HEAD__', b'Response-Entity-Body: __BODY__', b'URI: ' + uri]
        cases = {
            'empty': b'',
            'no method': order_bytes(None, None, lines=good[1:]),
            'method PUT': order_bytes(None, None, lines=[b'Method: PUT'] + good[1:]),
            'method in lower case': order_bytes(None, None, lines=[b'Method: get'] + good[1:]),
            'no URI': order_bytes(None, None, lines=good[:3]),
            'empty URI': order_bytes(None, None, lines=good[:3] + [b'URI: ']),
            'no response header': order_bytes(None, None, lines=good[:1] + good[2:]),
            'no response body': order_bytes(None, None, lines=good[:2] + good[3:]),
            'unknown line': order_bytes(None, None, lines=good + [b'Cookie: a=b']),
            'line without colon': order_bytes(None, None, lines=good + [b'garbage']),
            'URI twice': order_bytes(None, None, lines=good + [b'URI: ' + uri]),
            'response file twice': order_bytes(None, None,
                                               lines=good + [b'Response-Header: /tmp/x']),
            'LF inside the URI line': order_bytes(None, None, lines=good[:3]) + b'URI: \n' + uri,
            'CR inside a line': order_bytes(None, None, lines=good[:3] + [b'URI: ' + uri + b'\r'
                                                                          b'Response-Header: x']),
            'escape byte': order_bytes(None, None, lines=good[:3] + [b'URI: ' + uri + b'\x1b']),
            'NUL byte': order_bytes(None, None, lines=good[:3] + [b'URI: ' + uri + b'\x00x']),
            'too large': order_bytes(None, None, lines=good[:3] + [b'URI: ' + uri + b'?q=' +
                                                                   b'a' * (1 << 20)]),
            'name too long': order_bytes(None, None,
                                         lines=[good[0], b'Response-Header: ' + b'h' * 5000]
                                         + good[2:]),
            'GET with a body line': order_bytes(None, None,
                                                lines=good[:1] + [b'Request-Entity-Body: o.bod']
                                                + good[1:]),
            'POST without a body line': order_bytes(None, None, lines=post[:2] + post[3:]),
            'POST with a missing body file': order_bytes(None, None, lines=post),
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.write('o.ord', data)
                self.assertFailed(run_httpget(['@o.ord'], self.dir))
                self.assertEqual(self.server.requests, [])
                self.assertFalse(os.path.exists(self.path('__HEAD__')))
                self.assertFalse(os.path.exists(self.path('__BODY__')))

    def test_bad_header_file_is_refused(self):
        for header in (b'no colon here\r\n', b': no name\r\n', b'X-A: 1\x00\r\n', b'X-A: \x1b\r\n'):
            with self.subTest(header=header):
                self.assertFailed(self.send(b'POST', '/echo', b'a=1', header=header))
                self.assertEqual(self.server.requests, [])

    def test_missing_order_file(self):
        self.assertFailed(run_httpget(['@__ORDER_'], self.dir))
        self.assertEqual(os.listdir(self.dir), [])


if __name__ == '__main__':
    unittest.main()
