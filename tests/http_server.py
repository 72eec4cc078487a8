"""Local HTTP and HTTPS servers for the end-to-end tests.

A TestServer listens on 127.0.0.1 on a free port, serves in a background thread and records
every request it receives, whatever the path and method:

    from http_server import TestServer

    with TestServer() as server:                  # or server = TestServer().start(); server.stop()
        server.add_route('/form.html', page_bytes, 'text/html; charset=Shift_JIS')
        run_something(server.url('/form.html'))
        request = server.requests[-1]             # a Request: method, target, path, query,
                                                  # headers, body

    class FormTest(ServerPerClass, unittest.TestCase):   # one server for the class's tests

HTTPS: TestServer(tls=test_ca()) serves https with a server certificate for 127.0.0.1,
localhost, a.localhost and b.localhost that the test CA signed; the CA and the certificates
are made with the openssl command line once per test process and removed at its end. A
client trusts the CA through its file, test_ca().ca_file (httpget: SSL_CERT_FILE=... in its
environment; it takes SSL_CERT_FILE before CURL_CA_BUNDLE, so an environment passed on from
outside must not hold another SSL_CERT_FILE). test_ca(NAME) with another name makes another
CA, whose certificates the first one does not vouch for.

An http server and an https server side by side, both recording, for redirects between them:

    with ServerPair() as pair:
        pair.http.add_redirect('/go', pair.https.url('/echo?x=1'))
        run_something(pair.http.url('/go'), env=pair.env())   # env(): {'SSL_CERT_FILE': ...}
        request = pair.https.requests[-1]         # request.path b'/echo', .query b'x=1'
        pair.clear()                              # forget both servers' requests

/echo on either server records the request (method, path, query, headers, body) and
answers it as text, so a test sees what vorna sent both in `requests` and in __BODY__.

Routes that every server has (the path is matched without its query):

    /page          200, text/html, PAGE_BODY
    /missing       404, text/html, MISSING_BODY
    /error         500, text/html, ERROR_BODY
    /redirect      302 to /page
    /redirect-ftp  302 to ftp://127.0.0.1/file (a scheme that clients must refuse)
    /loop/N        302 to /loop/N+1, without end
    /echo          200, text/plain: the request as received, see echo_text()

Any other path answers 404. Request bodies are read by their Content-Length. Routes of a
test's own: add_route (a fixed answer; `framing='close'` sends it without Content-Length,
ended by closing the connection; `declared_length` announces another length than the body's;
`interval` sends the body one byte at a time with that many seconds between the bytes),
add_redirect, and add_handler (a function of the Request that returns the Route answering it,
for a small site of a test's own: a form whose answer depends on what was sent). A slow answer ends when its body is sent or when the client goes away, so
every test stops by itself.

closed_port() gives a port on 127.0.0.1 where connections are refused; silent_port() one
that accepts connections and never answers, to tell whether a client tried to connect;
raw_server(answer) one where `answer` writes whatever bytes it likes, for answers that no
proper server gives (endless headers, HTTP/0.9, broken chunks).
"""

import atexit
import contextlib
import dataclasses
import http.client
import http.server
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

PAGE_BODY = b'<html><head><title>page</title></head><body><p>the page</p></body></html>\n'
MISSING_BODY = b'<html><body><p>no such page</p></body></html>\n'
ERROR_BODY = b'<html><body><p>the server failed</p></body></html>\n'


@dataclasses.dataclass
class Request:
    """One request as the server received it."""
    method: str                       # 'GET', 'POST', ...
    target: bytes                     # path and query exactly as sent, e.g. b'/echo?q=a+b'
    path: bytes                       # the target up to '?'
    query: bytes                      # the target after '?', b'' when there is none
    headers: http.client.HTTPMessage  # headers['Content-Type'] etc.
    body: bytes                       # the request body, b'' when there is none


@dataclasses.dataclass
class Route:
    """A fixed answer to one path."""
    status: int
    body: bytes = b''
    content_type: str = 'text/html'
    headers: tuple = ()               # extra (name, value) pairs
    framing: str = 'length'           # 'length': Content-Length; 'close': the end of the
                                      # connection ends the body
    declared_length: int = None       # the Content-Length sent, when not len(body)
    interval: float = 0               # seconds between two bytes of the body; 0: all at once


def echo_text(request):
    """The body that /echo answers: "METHOD TARGET", the header lines, a blank line and the
    request body, the first parts ending in LF."""
    head = [request.method.encode('ascii') + b' ' + request.target]
    for name, value in request.headers.items():
        head.append(name.encode('latin-1') + b': ' + value.encode('latin-1'))
    return b'\n'.join(head) + b'\n\n' + request.body


@dataclasses.dataclass
class TestCA:
    """A certificate authority made for the tests, and a server certificate it signed."""
    name: str
    ca_file: str      # the CA's certificate (PEM): what a client is told to trust
    cert_file: str    # the server's certificate (PEM), for 127.0.0.1 and localhost
    key_file: str     # the server's private key (PEM)


_CA_DIR = None
_CAS = {}


def _openssl(*args):
    subprocess.run(['openssl'] + list(args), check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)


def test_ca(name='vorna test CA'):
    """The test CA called `name`, made on first use with the openssl command line: a CA
    certificate and a server certificate for 127.0.0.1 and localhost, valid for two days.
    The files live in a temporary directory that is removed when the process ends."""
    global _CA_DIR
    if name in _CAS:
        return _CAS[name]
    if _CA_DIR is None:
        _CA_DIR = tempfile.mkdtemp(prefix='vorna-ca-')
        atexit.register(shutil.rmtree, _CA_DIR, True)
    base = os.path.join(_CA_DIR, 'ca%d' % len(_CAS))
    ca = TestCA(name, base + '-ca.pem', base + '-server.pem', base + '-server.key')
    ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes']
    _openssl('req', '-x509', *ec, '-keyout', base + '-ca.key', '-out', ca.ca_file, '-days', '2',
             '-subj', '/CN=' + name, '-addext', 'basicConstraints=critical,CA:TRUE',
             '-addext', 'keyUsage=critical,keyCertSign,cRLSign')
    _openssl('req', '-new', *ec, '-keyout', ca.key_file, '-out', base + '-server.csr',
             '-subj', '/CN=127.0.0.1')
    with open(base + '-server.ext', 'w') as f:
        f.write('basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n'
                'extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost,'
                'DNS:a.localhost,DNS:b.localhost\n')
    _openssl('x509', '-req', '-in', base + '-server.csr', '-CA', ca.ca_file,
             '-CAkey', base + '-ca.key', '-CAcreateserial', '-out', ca.cert_file, '-days', '2',
             '-extfile', base + '-server.ext')
    _CAS[name] = ca
    return ca


class TestServer:
    """The server; usable as a context manager. Not started until start(). With `tls` (a
    TestCA) it speaks https with that CA's server certificate."""

    def __init__(self, tls=None):
        self.tls = tls
        self._routes = {
            '/page': Route(200, PAGE_BODY),
            '/missing': Route(404, MISSING_BODY),
            '/error': Route(500, ERROR_BODY),
            '/redirect': Route(302, headers=(('Location', '/page'),)),
            '/redirect-ftp': Route(302, headers=(('Location', 'ftp://127.0.0.1/file'),)),
        }
        self._lock = threading.Lock()
        self._requests = []
        self._httpd = None
        self._thread = None

    # Set-up and tear-down.

    def start(self):
        self._httpd = _QuietServer(('127.0.0.1', 0), _make_handler(self))
        if self.tls is not None:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(self.tls.cert_file, self.tls.key_file)
            self._httpd.tls_context = context
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._httpd is not None:
            self._httpd.shutdown()
            self._httpd.server_close()
            self._thread.join()
            self._httpd = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # What tests use.

    @property
    def port(self):
        return self._httpd.server_address[1]

    @property
    def scheme(self):
        return 'http' if self.tls is None else 'https'

    def url(self, target='/', host='127.0.0.1'):
        """The full URL of `target` (a path with an optional query) on this server. Another
        `host` that reaches 127.0.0.1 (a.localhost, b.localhost: libcurl takes every name
        under localhost for 127.0.0.1) is another site to cookies and origins."""
        return '%s://%s:%d%s' % (self.scheme, host, self.port, target)

    def add_route(self, path, body, content_type='text/html', status=200, headers=(),
                  framing='length', declared_length=None, interval=0):
        """Answers `path` with `body` (bytes) from now on; the last three as in Route."""
        with self._lock:
            self._routes[path] = Route(status, body, content_type, tuple(headers), framing,
                                       declared_length, interval)

    def add_redirect(self, path, location, status=302):
        with self._lock:
            self._routes[path] = Route(status, headers=(('Location', location),))

    def add_handler(self, path, handler):
        """Answers `path` with the Route that handler(request) returns, from now on; it runs
        in the server's thread for each request."""
        with self._lock:
            self._routes[path] = handler

    @property
    def requests(self):
        """A copy of the list of requests received so far, oldest first."""
        with self._lock:
            return list(self._requests)

    def clear(self):
        with self._lock:
            self._requests.clear()

    # Used by the handler.

    def _record(self, request):
        with self._lock:
            self._requests.append(request)

    def _answer(self, request):
        """The Route that answers `request`."""
        path = request.path.decode('latin-1')
        if path == '/echo':
            return Route(200, echo_text(request), 'text/plain')
        if path.startswith('/loop/') and path[6:].isdigit():
            return Route(302, headers=(('Location', '/loop/%d' % (int(path[6:]) + 1)),))
        with self._lock:
            route = self._routes.get(path, Route(404, MISSING_BODY))
        return route(request) if callable(route) else route


class ServerPerClass:
    """A test case mixin (before the test case base): one TestServer, `server`, for the whole
    class, its requests forgotten before every test."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = TestServer().start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.server.clear()


class ServerPair:
    """An http server and an https server (the test CA's certificate), started and stopped
    together; usable as a context manager."""

    def __init__(self, tls=None):
        self.http = TestServer()
        self.https = TestServer(tls or test_ca())

    @property
    def ca_file(self):
        return self.https.tls.ca_file

    def env(self):
        """The environment entries that make httpget trust the https server."""
        return {'SSL_CERT_FILE': self.ca_file}

    def clear(self):
        self.http.clear()
        self.https.clear()

    def start(self):
        self.http.start()
        try:
            self.https.start()
        except BaseException:
            self.http.stop()
            raise
        return self

    def stop(self):
        self.https.stop()
        self.http.stop()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class _QuietServer(http.server.ThreadingHTTPServer):
    """Clients that drop a connection mid-answer or refuse the certificate (on purpose, in
    failure tests) are no news. With a TLS context, each connection's handshake happens in its
    own thread, so a client that never completes it holds up no other."""

    daemon_threads = True
    tls_context = None

    def finish_request(self, request, client_address):
        if self.tls_context is not None:
            request.settimeout(30)
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            super().handle_error(request, client_address)


def _make_handler(server):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def _serve(self):
            length = int(self.headers.get('Content-Length') or 0)
            body = self.rfile.read(length) if length > 0 else b''
            # http.server decodes the request line as Latin-1, which keeps every byte.
            target = self.path.encode('latin-1')
            path, _, query = target.partition(b'?')
            request = Request(self.command, target, path, query, self.headers, body)
            server._record(request)
            route = server._answer(request)
            self.send_response(route.status)
            if route.status != 204:
                self.send_header('Content-Type', route.content_type)
            for name, value in route.headers:
                self.send_header(name, value)
            if route.framing == 'close':
                self.send_header('Connection', 'close')
                self.close_connection = True
            else:
                length = route.declared_length
                self.send_header('Content-Length',
                                 str(len(route.body) if length is None else length))
            self.end_headers()
            if self.command == 'HEAD':
                return
            if route.interval <= 0:
                self.wfile.write(route.body)
                return
            for i in range(len(route.body)):
                self.wfile.write(route.body[i:i + 1])
                self.wfile.flush()
                time.sleep(route.interval)

        do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = _serve

        def log_message(self, *args):
            pass

    return Handler


@contextlib.contextmanager
def closed_port():
    """Yields a port on 127.0.0.1 that is bound but never listened on, so every connection to
    it is refused, for as long as the block runs."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        sock.bind(('127.0.0.1', 0))
        yield sock.getsockname()[1]
    finally:
        sock.close()


@contextlib.contextmanager
def silent_port():
    """Yields (port, connected): a port on 127.0.0.1 that accepts connections but never
    answers, and a function that tells whether anything has connected to it so far."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    accepted = []

    def connected():
        try:
            accepted.append(sock.accept()[0])
        except BlockingIOError:
            pass
        return bool(accepted)

    try:
        sock.bind(('127.0.0.1', 0))
        sock.listen(8)
        sock.setblocking(False)
        yield sock.getsockname()[1], connected
    finally:
        for conn in accepted:
            conn.close()
        sock.close()


@contextlib.contextmanager
def raw_server(answer, seconds=20):
    """Yields a port on 127.0.0.1 that answers each connection, one at a time, by reading the
    request's head and calling answer(sock, deadline): it writes raw bytes with sock.sendall
    and stops by time.monotonic() >= deadline (`seconds` after the request) at the latest,
    or when the client goes away. The connection is closed after it."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(('127.0.0.1', 0))
    listener.listen(8)
    listener.settimeout(0.1)
    done = threading.Event()

    def serve():
        while not done.is_set():
            try:
                conn, _ = listener.accept()
            except (TimeoutError, socket.timeout):
                continue
            except OSError:
                return
            with conn:
                conn.settimeout(seconds)
                try:
                    head = b''
                    while b'\r\n\r\n' not in head and len(head) < 65536:
                        data = conn.recv(65536)
                        if not data:
                            break
                        head += data
                    answer(conn, time.monotonic() + seconds)
                except OSError:
                    pass

    thread = threading.Thread(target=serve, daemon=True)
    thread.start()
    try:
        yield listener.getsockname()[1]
    finally:
        done.set()
        thread.join()
        listener.close()
