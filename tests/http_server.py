"""A small local HTTP server for the end-to-end tests.

It listens on 127.0.0.1 on a free port, serves in a background thread and records every
request it receives, whatever the path and method:

    from http_server import TestServer

    with TestServer() as server:                  # or server = TestServer().start(); server.stop()
        server.add_route('/form.html', page_bytes, 'text/html; charset=Shift_JIS')
        run_something(server.url('/form.html'))
        request = server.requests[-1]             # a Request: method, target, path, query,
                                                  # headers, body

Routes that every server has (the path is matched without its query):

    /page          200, text/html, PAGE_BODY
    /missing       404, text/html, MISSING_BODY
    /error         500, text/html, ERROR_BODY
    /redirect      302 to /page
    /redirect-ftp  302 to ftp://127.0.0.1/file (a scheme that clients must refuse)
    /loop/N        302 to /loop/N+1, without end
    /echo          200, text/plain: the request as received, see echo_text()

Any other path answers 404. Request bodies are read by their Content-Length.

closed_port() gives a port on 127.0.0.1 where connections are refused; silent_port() one
that accepts connections and never answers, to tell whether a client tried to connect.
"""

import contextlib
import dataclasses
import http.client
import http.server
import socket
import sys
import threading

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


def echo_text(request):
    """The body that /echo answers: "METHOD TARGET", the header lines, a blank line and the
    request body, the first parts ending in LF."""
    head = [request.method.encode('ascii') + b' ' + request.target]
    for name, value in request.headers.items():
        head.append(name.encode('latin-1') + b': ' + value.encode('latin-1'))
    return b'\n'.join(head) + b'\n\n' + request.body


class TestServer:
    """The server; usable as a context manager. Not started until start()."""

    def __init__(self):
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

    def url(self, target='/'):
        """The full URL of `target` (a path with an optional query) on this server."""
        return 'http://127.0.0.1:%d%s' % (self.port, target)

    def add_route(self, path, body, content_type='text/html', status=200, headers=()):
        """Answers `path` with `body` (bytes) from now on."""
        with self._lock:
            self._routes[path] = Route(status, body, content_type, tuple(headers))

    def add_redirect(self, path, location, status=302):
        with self._lock:
            self._routes[path] = Route(status, headers=(('Location', location),))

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
            return self._routes.get(path, Route(404, MISSING_BODY))


class _QuietServer(http.server.ThreadingHTTPServer):
    """Clients that drop a connection mid-answer (on purpose, in failure tests) are no news."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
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
            self.send_header('Content-Length', str(len(route.body)))
            self.end_headers()
            if self.command != 'HEAD':
                self.wfile.write(route.body)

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
