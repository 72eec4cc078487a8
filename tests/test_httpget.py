"""httpget against real local HTTP and HTTPS servers: fetching a page into a file, and carrying
out order files as vorna writes them; certificates, limits, signals and hostile files."""

import gzip
import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_server  # noqa: E402
from http_server import (ServerPair, ServerPerClass, TestServer, closed_port,  # noqa: E402
                         raw_server, silent_port, test_ca)
from harness import WorkDirTest, end_process, order_bytes  # noqa: E402

BUILD_DIR = os.path.abspath(os.environ.get('VORNA_BUILD_DIR', 'build'))
HTTPGET = os.path.join(BUILD_DIR, 'httpget')
# Preloaded, it refuses the libcurl option that REFUSE_CURL_OPTION names
# (tests/refuse_curl_option.cpp).
REFUSING_LIBCURL = os.path.join(BUILD_DIR, 'librefuse_curl_option.so')

# libcurl would send 127.0.0.1 through a proxy named in the environment; a CA file or a limit
# of the caller's environment is none of the tests'.
ENV = {k: v for k, v in os.environ.items()
       if not k.lower().endswith('_proxy') and not k.startswith('HTTPGET_')
       and k not in ('SSL_CERT_FILE', 'CURL_CA_BUNDLE', 'SSL_CERT_DIR')}

FORM_TYPE = b'Content-Type: application/x-www-form-urlencoded'


LOCATION = 'tmp_loc.$$$'
ANSWER_NOT_STORED = 5  # the exit status of an order sent whose answer could not be stored
CONTENT_TYPE = 'tmp_typ.$$$'
JAR = 'tmp_jar.$$$'
FETCH_FILES = ['out', JAR, LOCATION, CONTENT_TYPE]  # sorted


def run_httpget(args, cwd, max_file_size=None, env=None, timeout=120, ignore_xfsz=True):
    """Runs httpget in `cwd`, with `env` added to its environment; with `max_file_size` every
    write beyond that many bytes of a file fails, as on a full disk (with SIGXFSZ ignored, or,
    unless `ignore_xfsz`, at its default as `ulimit -f` leaves it)."""
    def limit_files():
        if ignore_xfsz:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # EFBIG from write() instead
        resource.setrlimit(resource.RLIMIT_FSIZE, (max_file_size, max_file_size))
    return subprocess.run([HTTPGET] + args, cwd=cwd, env=dict(ENV, **(env or {})),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout,
                          preexec_fn=limit_files if max_file_size else None)


class ServerTestCase(ServerPerClass, WorkDirTest):
    def assertFailed(self, result, *words):
        """Non-zero status and exactly one reason line on standard error, holding `words`."""
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertTrue(lines[0].startswith(b'httpget: '), result.stderr)
        for word in words:
            self.assertIn(word, lines[0])


class FetchTest(ServerTestCase):
    """httpget URL FILE"""

    BINARY = bytes(range(256)) * 1500  # many writes, every byte value

    def test_success_writes_the_body_exactly(self):
        self.server.add_route('/binary', self.BINARY, 'application/octet-stream')
        for target, body, final, kind in (
                ('/page', http_server.PAGE_BODY, '/page', b'text/html'),
                ('/binary', self.BINARY, '/binary', b'application/octet-stream'),
                ('/redirect', http_server.PAGE_BODY, '/page', b'text/html')):
            with self.subTest(target=target):
                result = run_httpget([self.server.url(target), 'out'], self.dir)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b'')  # no progress bar off a terminal
                self.assertEqual(self.read('out'), body)
                self.assertEqual(sorted(os.listdir(self.dir)), FETCH_FILES)
                self.assertEqual(self.read(LOCATION), self.server.url(final).encode())
                self.assertEqual(self.read(CONTENT_TYPE), kind)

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

    def test_a_file_size_limit_fails_with_its_reason_and_leaves_nothing(self):
        # SIGXFSZ at its default would end httpget on the spot, its temporary file left.
        self.server.add_route('/binary', self.BINARY, 'application/octet-stream')
        result = run_httpget([self.server.url('/binary'), 'out'], self.dir,
                             max_file_size=len(self.BINARY) // 2, ignore_xfsz=False)
        self.assertFailed(result, b'out: cannot write: File too large')
        self.assertEqual(os.listdir(self.dir), [])

    def test_redirects_stop_after_twenty(self):
        result = run_httpget([self.server.url('/loop/0'), 'out'], self.dir)
        self.assertFailed(result, b'more than 20 redirects')
        self.assertEqual(len(self.server.requests), 21)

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

    def test_the_answers_url_is_stored_beside_it(self):
        # The URL the final answer came from, after redirects, whole and alone; beside the
        # order wherever it runs, owner-only.
        os.mkdir(self.path('saved'))
        for target, name, url in (('/redirect', '__ORDER_', self.server.url('/page')),
                                  ('/echo?q=a+b', 'saved/o', self.server.url('/echo?q=a+b'))):
            with self.subTest(target):
                self.assertEqual(self.send(b'GET', target, name=name).returncode, 0)
                stored = os.path.join(os.path.dirname(name), '__URL___')
                self.assertEqual(self.read(stored), url.encode())
                self.assertEqual(stat.S_IMODE(os.stat(self.path(stored)).st_mode), 0o600)

    def test_response_that_cannot_be_written_whole_fails(self):
        # The request went out: the status and the reason say that its answer was lost, so
        # that no one takes it for a request never sent. SIGXFSZ ignored or at its default.
        self.server.add_route('/binary', FetchTest.BINARY, 'application/octet-stream')
        uri = self.server.url('/binary').encode()
        self.write('__ORDER_', order_bytes(b'GET', uri))
        for ignore_xfsz in (True, False):
            with self.subTest(ignore_xfsz=ignore_xfsz):
                result = run_httpget(['@__ORDER_'], self.dir, ignore_xfsz=ignore_xfsz,
                                     max_file_size=len(FetchTest.BINARY) // 2)
                self.assertFailed(result, b'the request was sent, but its answer could not be '
                                  b'stored: __BODY__: cannot write: File too large')
                self.assertEqual(result.returncode, ANSWER_NOT_STORED)
                self.assertEqual(os.listdir(self.dir), ['__ORDER_'])

    def test_a_directory_under_a_response_name_stops_the_request(self):
        for name in ('__HEAD__', '__BODY__', '__URL___'):
            with self.subTest(name):
                self.server.clear()
                os.mkdir(self.path(name))
                self.write('__ORDER_', order_bytes(b'GET', self.server.url('/echo?x=1').encode()))
                result = run_httpget(['@__ORDER_'], self.dir)
                self.assertFailed(result, name.encode() + b': cannot write: Is a directory')
                self.assertEqual(result.returncode, 1)
                self.assertEqual(self.server.requests, [])
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(['__ORDER_', name]))
                os.rmdir(self.path(name))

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



class LocationFileTest(ServerTestCase):
    """tmp_loc.$$$: the final URL of a fetch, created anew, only after a fetch that succeeded."""

    def test_older_location_never_outlives_a_failed_fetch(self):
        for url in (self.server.url('/missing'), 'ftp://127.0.0.1/file'):
            with self.subTest(url):
                self.write(LOCATION, b'http://127.0.0.1/older')
                self.assertFailed(run_httpget([url, 'out'], self.dir))
                self.assertEqual(os.listdir(self.dir), [])

    def test_planted_link_is_replaced_not_followed(self):
        victim = self.path('victim')
        self.write('victim', b'keep me')
        os.chmod(victim, 0o644)
        self.server.add_route('/cookie', b'page', headers=(('Set-Cookie', 'k=v'),))
        wanted = {LOCATION: self.server.url('/cookie').encode(), CONTENT_TYPE: b'text/html'}
        for name in (LOCATION, CONTENT_TYPE, JAR):  # the files a fetch leaves for vorna
            for plant in (os.symlink, os.link):
                with self.subTest(name=name, plant=plant.__name__):
                    plant(victim, self.path(name))
                    result = run_httpget([self.server.url('/cookie'), 'out'], self.dir)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(self.read('victim'), b'keep me')
                    info = os.lstat(self.path(name))
                    self.assertTrue(stat.S_ISREG(info.st_mode))
                    self.assertEqual(stat.S_IMODE(info.st_mode), 0o600)
                    self.assertEqual(info.st_nlink, 1)
                    if name in wanted:
                        self.assertEqual(self.read(name), wanted[name])
                    else:
                        self.assertIn(b'\tk\tv\n', self.read(name))
                    for left in (LOCATION, CONTENT_TYPE, JAR):
                        os.unlink(self.path(left))


class HttpsTest(WorkDirTest):
    """https with the tests' own CA, given through the environment."""

    @classmethod
    def setUpClass(cls):
        cls.pair = ServerPair().start()
        cls.stranger = TestServer(tls=test_ca('another CA')).start()

    @classmethod
    def tearDownClass(cls):
        cls.stranger.stop()
        cls.pair.stop()

    def setUp(self):
        super().setUp()
        self.pair.clear()

    assertFailed = ServerTestCase.assertFailed

    def test_page_over_https_with_the_ca_of_the_environment(self):
        url = self.pair.https.url('/page')
        for variable in ('SSL_CERT_FILE', 'CURL_CA_BUNDLE'):
            with self.subTest(variable):
                result = run_httpget([url, 'out'], self.dir, env={variable: self.pair.ca_file})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.read('out'), http_server.PAGE_BODY)
                self.assertEqual(self.read(LOCATION), url.encode())

    def test_order_over_https(self):
        uri = self.pair.https.url('/echo?q=1').encode()
        self.write('__ORDER_', order_bytes(b'GET', uri))
        result = run_httpget(['@__ORDER_'], self.dir, env=self.pair.env())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(self.read('__BODY__').startswith(b'GET /echo?q=1\n'))

    def test_certificate_that_cannot_be_verified_is_refused(self):
        cases = {
            'another CA': (self.stranger.url('/page'), self.pair.env()),
            'no CA file: the system store': (self.pair.https.url('/page'), {}),
            'the name does not match': (self.pair.https.url('/page').replace('127.0.0.1',
                                                                             '127.0.0.2'),
                                        self.pair.env()),
        }
        for name, (url, env) in cases.items():
            with self.subTest(name):
                self.assertFailed(run_httpget([url, 'out'], self.dir, env=env), url.encode())
                self.assertEqual(os.listdir(self.dir), [])
                self.write('__ORDER_', order_bytes(b'GET', url.encode()))
                self.assertFailed(run_httpget(['@__ORDER_'], self.dir, env=env))
                self.assertEqual(os.listdir(self.dir), ['__ORDER_'])
                os.unlink(self.path('__ORDER_'))
        self.assertEqual(self.pair.https.requests, [])
        self.assertEqual(self.stranger.requests, [])

    def test_redirect_to_https_leaves_the_final_url(self):
        final = self.pair.https.url('/echo?from=http')
        self.pair.http.add_redirect('/to-https', final)
        result = run_httpget([self.pair.http.url('/to-https'), 'out'], self.dir,
                             env=self.pair.env())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read(LOCATION), final.encode())
        [request] = self.pair.https.requests
        self.assertEqual((request.path, request.query), (b'/echo', b'from=http'))
        self.assertEqual(self.read('out'), http_server.echo_text(request))

    def test_url_without_trailing_slash_is_fetched_at_that_path(self):
        for server in (self.pair.http, self.pair.https):
            server.add_route('/dir', b'the dir itself')
            server.add_route('/dir/', b'the index')
            with self.subTest(server.scheme):
                result = run_httpget([server.url('/dir'), 'out'], self.dir, env=self.pair.env())
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual([r.target for r in server.requests], [b'/dir'])
                self.assertEqual(self.read('out'), b'the dir itself')
                self.assertEqual(self.read(LOCATION), server.url('/dir').encode())


def hostile_ca(directory):
    """A CA and a server certificate it signed whose only name is a hostile common name (ESC
    sequences, a BEL, a UTF-8 CSI), made with the openssl command line: libcurl names the
    certificate's subject in its refusal, and httpget shows it."""
    ca = http_server.TestCA('hostile', os.path.join(directory, 'ca.pem'),
                            os.path.join(directory, 'server.pem'),
                            os.path.join(directory, 'server.key'))
    ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes']
    ca_key = os.path.join(directory, 'ca.key')
    csr = os.path.join(directory, 'server.csr')
    ext = os.path.join(directory, 'server.ext')
    with open(ext, 'w') as f:
        f.write('basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n'
                'extendedKeyUsage=serverAuth\n')
    name = os.fsdecode(b'/CN=evil\x1b[31mred\x1b]0;title\x07\xc2\x9b2Jend')
    for args in (['req', '-x509', *ec, '-keyout', ca_key, '-out', ca.ca_file, '-days', '2',
                  '-subj', '/CN=hostile test CA', '-addext', 'basicConstraints=critical,CA:TRUE',
                  '-addext', 'keyUsage=critical,keyCertSign,cRLSign'],
                 ['req', '-new', *ec, '-utf8', '-keyout', ca.key_file, '-out', csr,
                  '-subj', name],
                 ['x509', '-req', '-in', csr, '-CA', ca.ca_file, '-CAkey', ca_key,
                  '-CAcreateserial', '-out', ca.cert_file, '-days', '2', '-extfile', ext]):
        subprocess.run(['openssl'] + args, check=True, capture_output=True, timeout=60)
    return ca


class HostileCertificateTest(unittest.TestCase):
    def test_its_name_reaches_the_message_without_control_bytes(self):
        with tempfile.TemporaryDirectory() as directory:
            ca = hostile_ca(directory)
            with TestServer(tls=ca) as server:
                url = server.url('/page')
                for locale in ('C.UTF-8', 'C'):
                    with self.subTest(locale=locale):
                        result = run_httpget([url, 'out'], directory,
                                             env={'SSL_CERT_FILE': ca.ca_file, 'LC_ALL': locale})
                        self.assertNotEqual(result.returncode, 0)
                        line = result.stderr
                        self.assertIn(b'certificate subject name', line)
                        self.assertIn(b'red', line)
                        self.assertTrue(line.endswith(b'\n'))
                        self.assertEqual([b for b in line[:-1] if b < 0x20 or b == 0x7F], [])
                        self.assertNotIn(b'\xc2\x9b', line)  # the UTF-8 CSI
                        if locale == 'C':  # a console in Shift-JIS: no C1 byte on its own
                            self.assertNotIn(b'\x9b2', line)
                self.assertEqual(server.requests, [])


class ResponseFileTest(ServerTestCase):
    """__HEAD__ and __BODY__ may hold cookies and an echoed password."""

    def send_order(self):
        self.write('__ORDER_', order_bytes(b'GET', self.server.url('/echo?pw=secret').encode()))
        return run_httpget(['@__ORDER_'], self.dir)

    def test_readable_by_the_user_only_whatever_the_umask(self):
        old = os.umask(0o022)
        try:
            result = self.send_order()
        finally:
            os.umask(old)
        self.assertEqual(result.returncode, 0, result.stderr)
        for name in ('__HEAD__', '__BODY__', '__URL___'):
            self.assertEqual(stat.S_IMODE(os.stat(self.path(name)).st_mode), 0o600, name)

    def test_planted_links_are_replaced_not_followed(self):
        for plant in (os.symlink, os.link):
            with self.subTest(plant.__name__):
                for name in ('__HEAD__', '__BODY__', '__URL___'):
                    self.write('victim' + name, b'keep me')
                    plant(self.path('victim' + name), self.path(name))
                result = self.send_order()
                self.assertEqual(result.returncode, 0, result.stderr)
                for name in ('__HEAD__', '__BODY__', '__URL___'):
                    self.assertEqual(self.read('victim' + name), b'keep me')
                    info = os.lstat(self.path(name))
                    self.assertTrue(stat.S_ISREG(info.st_mode))
                    self.assertEqual(info.st_nlink, 1)
                self.assertIn(b'pw=secret', self.read('__BODY__'))
                for name in ('__HEAD__', '__BODY__', '__URL___'):
                    os.unlink(self.path(name))


class SignalTest(ServerTestCase):
    """SIGINT, SIGTERM and SIGHUP while the answer trickles in: no file is left behind (an
    order's jar stays as it was), and httpget ends as killed by the signal."""

    JAR = b'127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\t1\n'

    def test_signal_removes_unfinished_files(self):
        self.server.add_route('/slow', b'x' * 200, interval=0.1)
        url = self.server.url('/slow')
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for mode in ('fetch', 'order', 'order with a jar'):
                with self.subTest(signal=sig.name, mode=mode):
                    temporary = {'fetch': 1, 'order': 2, 'order with a jar': 3}[mode]
                    if mode == 'fetch':
                        args, inputs = [url, 'out'], []
                    elif mode == 'order':
                        self.write('__ORDER_', order_bytes(b'GET', url.encode()))
                        args, inputs = ['@__ORDER_'], ['__ORDER_']
                    else:
                        self.write('__ORDER_', order_bytes(b'GET', url.encode(), jar=True))
                        self.write('__ORDER_.jar', self.JAR)
                        args, inputs = ['@__ORDER_'], ['__ORDER_', '__ORDER_.jar']
                    proc = subprocess.Popen([HTTPGET] + args, cwd=self.dir, env=ENV,
                                            stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
                    try:
                        self.wait_for_temporary_files(len(inputs) + temporary)
                        time.sleep(0.3)  # some bytes are in the temporary files now
                        proc.send_signal(sig)
                        proc.wait(timeout=30)
                    finally:
                        end_process(proc)
                        proc.stderr.close()
                    self.assertEqual(proc.returncode, -sig)
                    self.assertEqual(sorted(os.listdir(self.dir)), inputs)
                    if '__ORDER_.jar' in inputs:
                        self.assertEqual(self.read('__ORDER_.jar'), self.JAR)
                    for name in inputs:
                        os.unlink(self.path(name))

    def wait_for_temporary_files(self, count):
        deadline = time.time() + 20
        while len(os.listdir(self.dir)) < count:
            self.assertLess(time.time(), deadline, os.listdir(self.dir))
            time.sleep(0.02)


class LimitTest(ServerTestCase):
    """The byte cap of a response body and the deadline of a transfer, set by the environment
    or by an option before the fixed arguments."""

    def run_both(self, target, env=None, options=()):
        """Fetch and order on `target`: [(mode, result, files left besides the order)]."""
        url = self.server.url(target)
        out = []
        fetched = run_httpget(list(options) + [url, 'out'], self.dir, env=env)
        out.append(('fetch', fetched, sorted(os.listdir(self.dir))))
        for name in os.listdir(self.dir):
            os.unlink(self.path(name))
        self.write('__ORDER_', order_bytes(b'GET', url.encode()))
        sent = run_httpget(list(options) + ['@__ORDER_'], self.dir, env=env)
        out.append(('order', sent, sorted(set(os.listdir(self.dir)) - {'__ORDER_'})))
        for name in os.listdir(self.dir):
            os.unlink(self.path(name))
        return out

    def test_body_over_the_cap_fails_and_leaves_nothing(self):
        # No Content-Length: the body ends when the connection closes.
        self.server.add_route('/big', b'y' * 5000, framing='close')
        for env, options in (({'HTTPGET_MAX_BYTES': '1000'}, ()),
                             ({}, ('--max-bytes', '1000')),
                             ({'HTTPGET_MAX_BYTES': '100000'}, ('--max-bytes', '1000'))):
            for mode, result, left in self.run_both('/big', env, options):
                with self.subTest(mode=mode, env=env, options=options):
                    self.assertFailed(result, b'larger than 1000 bytes')
                    self.assertEqual(left, [])

    def test_body_within_the_cap_is_kept(self):
        self.server.add_route('/big', b'y' * 5000, framing='close')
        for mode, result, left in self.run_both('/big', {'HTTPGET_MAX_BYTES': '5000'}):
            with self.subTest(mode):
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn('out' if mode == 'fetch' else '__BODY__', left)

    def test_announced_length_over_the_cap_is_refused_before_the_body(self):
        # The body would take 30 s to arrive: refused at once, it is never waited for.
        self.server.add_route('/huge', b'z' * 300, declared_length=10 * 1024 ** 3, interval=0.1)
        self.server.add_route('/over', b'z' * 300, declared_length=2001, interval=0.1)
        for target, env, announced in (('/huge', {}, b'10737418240'),
                                       ('/over', {'HTTPGET_MAX_BYTES': '2000'}, b'2001')):
            for mode, result, left in self.run_both(target, env):
                with self.subTest(target=target, mode=mode):
                    self.assertFailed(result, b'announces ' + announced)
                    self.assertEqual(left, [])

    def test_deadline_ends_a_trickling_answer(self):
        self.server.add_route('/trickle', b't' * 300, interval=0.1)
        for env, options in (({'HTTPGET_TIMEOUT': '2'}, ()), ({}, ('--timeout', '2'))):
            started = time.monotonic()
            runs = self.run_both('/trickle', env, options)
            self.assertLess(time.monotonic() - started, 20)  # two runs, 30 s each without it
            for mode, result, left in runs:
                with self.subTest(mode=mode, env=env):
                    self.assertFailed(result, b'within 2 seconds')
                    self.assertEqual(left, [])

    def test_bad_settings_are_refused_before_any_request(self):
        url = self.server.url('/page')
        cases = (
            ({'HTTPGET_MAX_BYTES': '0'}, [url, 'out'], 1),
            ({'HTTPGET_MAX_BYTES': '12k'}, [url, 'out'], 1),
            ({'HTTPGET_TIMEOUT': '-5'}, [url, 'out'], 1),
            ({'HTTPGET_TIMEOUT': ''}, ['@__ORDER_'], 1),
            ({}, ['--timeout', 'soon', url, 'out'], 2),
            ({}, ['--max-bytes', url, 'out'], 2),
            ({}, ['--timeout'], 2),
            ({}, ['--verbose', url, 'out'], 2),
        )
        for env, args, status in cases:
            with self.subTest(env=env, args=args):
                result = run_httpget(args, self.dir, env=env)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stderr.startswith(b'httpget: '), result.stderr)
                self.assertEqual(os.listdir(self.dir), [])
        self.assertEqual(self.server.requests, [])


class RefusedOptionTest(ServerTestCase):
    """A libcurl that refuses an option httpget sets (an older one that does not know
    CURLOPT_PROTOCOLS_STR, say) ends httpget with the option named, before any request: without
    the protocols option a redirect to ftp:// would be followed. The options of the cookie
    engine and of each hop (its method, Referer and time left) are checked the same way."""

    def test_nothing_is_sent_without_every_option(self):
        self.write('__ORDER_', order_bytes(b'GET', self.server.url('/redirect-ftp').encode(),
                                           jar=True, referer=self.server.url('/').encode()))
        jar = b'127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\t1\n'
        self.write('__ORDER_.jar', jar)
        fetch = [self.server.url('/redirect-ftp'), 'out']
        cases = [(option, args) for option in ('PROTOCOLS_STR', 'SSL_VERIFYPEER',
                                               'MAXFILESIZE_LARGE', 'COOKIEFILE', 'HTTPGET',
                                               'REFERER', 'TIMEOUT_MS')
                 for args in (fetch, ['@__ORDER_'])]
        cases.append(('COOKIELIST', ['@__ORDER_']))  # only an order starts with cookies
        for option, args in cases:
            with self.subTest(option=option, args=args):
                self.server.clear()
                # The sanitizers' runtime is content to come after the preloaded library.
                result = run_httpget(args, self.dir, env={
                    'LD_PRELOAD': REFUSING_LIBCURL, 'REFUSE_CURL_OPTION': option,
                    'ASAN_OPTIONS': 'verify_asan_link_order=0'})
                self.assertFailed(result, b'refused the option CURLOPT_' + option.encode())
                self.assertEqual(self.server.requests, [])
                self.assertEqual(sorted(os.listdir(self.dir)), ['__ORDER_', '__ORDER_.jar'])
                self.assertEqual(self.read('__ORDER_.jar'), jar)


class NotARegularFileTest(ServerTestCase):
    """A FIFO (or a directory) as the order file or a request entity file is refused at once,
    never waited on."""

    def test_fifo_and_directory_are_refused(self):
        uri = self.server.url('/echo').encode()
        files = {'o': order_bytes(b'POST', uri, b'o'), 'o.bod': b'a=1',
                 'o.hed': FORM_TYPE + b'\r\n'}
        for name in files:
            for make in (os.mkfifo, os.mkdir):
                with self.subTest(file=name, kind=make.__name__):
                    case = tempfile.mkdtemp(dir=self.dir)  # a FIFO left behind blocks no case
                    for other, data in files.items():
                        if other != name:
                            with open(os.path.join(case, other), 'wb') as f:
                                f.write(data)
                    make(os.path.join(case, name))
                    result = run_httpget(['@o'], case, timeout=20)
                    self.assertFailed(result, b'not a regular file')
                    self.assertEqual(self.server.requests, [])
                    self.assertEqual(sorted(os.listdir(case)), ['o', 'o.bod', 'o.hed'])



def endless_headers(sock, deadline):
    sock.sendall(b'HTTP/1.1 200 OK\r\n')
    while time.monotonic() < deadline:
        sock.sendall(b'X-Filler: ' + b'a' * 100 + b'\r\n')


def endless_interim_answers(sock, deadline):
    while time.monotonic() < deadline:
        sock.sendall(b'HTTP/1.1 102 Processing\r\n\r\n')


def no_status_line(sock, deadline):
    sock.sendall(b'<html><body><p>HTTP/0.9 has no status line</p></body></html>\n')


def broken_chunks(sock, deadline):
    sock.sendall(b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n')


class HostileServerTest(ServerTestCase):
    """Answers no proper server gives end the transfer with a reason and leave no file."""

    def test_hostile_answers_are_refused(self):
        for answer in (endless_headers, endless_interim_answers, no_status_line, broken_chunks):
            for mode in ('fetch', 'order'):
                with self.subTest(answer=answer.__name__, mode=mode), raw_server(answer) as port:
                    url = 'http://127.0.0.1:%d/' % port
                    if mode == 'fetch':
                        result, left = run_httpget([url, 'out'], self.dir, timeout=60), []
                    else:
                        self.write('__ORDER_', order_bytes(b'GET', url.encode()))
                        result = run_httpget(['@__ORDER_'], self.dir, timeout=60)
                        left = ['__ORDER_']
                    self.assertFailed(result)
                    self.assertEqual(os.listdir(self.dir), left)
                    for name in left:
                        os.unlink(self.path(name))

    def test_redirect_to_a_file_url_is_refused(self):
        self.server.add_redirect('/to-file', 'file:///etc/passwd')
        self.assertFailed(run_httpget([self.server.url('/to-file'), 'out'], self.dir))
        self.assertEqual(os.listdir(self.dir), [])

    def test_compressed_body_is_kept_as_sent(self):
        packed = gzip.compress(b'<p>packed</p>' * 100)
        self.server.add_route('/packed', packed, headers=(('Content-Encoding', 'gzip'),))
        result = run_httpget([self.server.url('/packed'), 'out'], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read('out'), packed)
        self.write('__ORDER_', order_bytes(b'GET', self.server.url('/packed').encode()))
        result = run_httpget(['@__ORDER_'], self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read('__BODY__'), packed)
        self.assertEqual([r.headers['Accept-Encoding'] for r in self.server.requests],
                         [None, None])


if __name__ == '__main__':
    unittest.main()
