"""Real web applications from Debian's packages, started by the tests on 127.0.0.1: the sites
of tests/apps run by Debian's own /usr/bin/python3 (Django, Flask-WTF), and PHP's built-in
server; each over http and over https with the test CA (http_server.test_ca).

    site = django_site()                     # or flask_site(), php_site(); None: see why_not
    site.url('https', '/form/')              # 'https://127.0.0.1:PORT/form/'
    site.stop()

A site that needs a package that is not installed is not started: why_not(kind) says what is
missing, so that a test can skip saying so. The Python sites serve https themselves; PHP's
server has no TLS, so a TLS front in this process passes each connection's bytes through
to it, as a terminating proxy does.
"""

import os
import shutil
import socket
import ssl
import subprocess
import tempfile
import threading
import time

from http_server import test_ca

APPS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'apps')
DEBIAN_PYTHON = '/usr/bin/python3'
PHP = shutil.which('php')
# What each site needs: the interpreter and the modules it imports.
NEEDS = {'django': ['django', 'formtools'], 'flask': ['flask', 'flask_wtf', 'wtforms']}


def why_not(kind):
    """Why the site `kind` ('django', 'flask', 'php') cannot run here, or None."""
    if kind == 'php':
        return None if PHP else 'no php on PATH (php-cli)'
    if not os.access(DEBIAN_PYTHON, os.X_OK):
        return 'no %s (Debian\'s Python, which has its framework packages)' % DEBIAN_PYTHON
    for module in NEEDS[kind]:
        found = subprocess.run([DEBIAN_PYTHON, '-c', 'import ' + module],
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if found.returncode != 0:
            return '%s cannot import %s' % (DEBIAN_PYTHON, module)
    return None


class Site:
    """A running site: its process, its ports by scheme, and what stops it."""

    def __init__(self, process, ports, data_dir, front=None):
        self.process = process
        self.ports = ports
        self.data_dir = data_dir
        self.front = front

    def url(self, scheme, target='/'):
        return '%s://127.0.0.1:%d%s' % (scheme, self.ports[scheme], target)

    def stop(self):
        if self.front is not None:
            self.front.stop()
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        shutil.rmtree(self.data_dir, ignore_errors=True)


def _python_site(script):
    data = tempfile.mkdtemp(prefix='vorna-site-')
    ca = test_ca()
    process = subprocess.Popen(
        [DEBIAN_PYTHON, os.path.join(APPS_DIR, script), '--tls', ca.cert_file, ca.key_file,
         '--data', data],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        env={'PATH': '/usr/bin:/bin', 'LANG': 'C.UTF-8'})
    ports = {}
    while len(ports) < 2:
        line = process.stdout.readline().decode().split()
        if not line:
            process.kill()
            process.wait()
            raise RuntimeError('%s ended before it served' % script)
        ports[line[0]] = int(line[1])
    return Site(process, ports, data)


def django_site():
    """The Django site (tests/apps/django_site.py) over http and https."""
    return _python_site('django_site.py')


def flask_site():
    """The Flask-WTF site (tests/apps/flask_site.py) over http and https."""
    return _python_site('flask_site.py')


def _free_port():
    with socket.socket() as sock:
        sock.bind(('127.0.0.1', 0))
        return sock.getsockname()[1]


def _wait_for_port(port, process, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with socket.create_connection(('127.0.0.1', port), timeout=1):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def php_site():
    """PHP's built-in server on tests/apps/php_session (its sessions under a directory of its
    own) over http, and behind a TLS front over https."""
    data = tempfile.mkdtemp(prefix='vorna-site-')
    for _ in range(5):  # the port may be taken between choosing it and listening on it
        port = _free_port()
        process = subprocess.Popen(
            [PHP, '-n', '-d', 'session.save_path=' + data, '-S', '127.0.0.1:%d' % port,
             '-t', os.path.join(APPS_DIR, 'php_session')],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if _wait_for_port(port, process):
            front = TlsFront(port).start()
            return Site(process, {'http': port, 'https': front.port}, data, front)
        process.kill()
        process.wait()
        process.stdout.close()
    raise RuntimeError('php -S did not serve')


class TlsFront:
    """https on a free port of 127.0.0.1 with the test CA's server certificate, every
    connection passed through byte for byte to a plain http server on `port`."""

    def __init__(self, port):
        self.target = port
        ca = test_ca()
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(ca.cert_file, ca.key_file)
        self.listener = socket.socket()
        self.listener.bind(('127.0.0.1', 0))
        self.listener.listen(16)
        self.listener.settimeout(0.2)
        self.port = self.listener.getsockname()[1]
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._accept, daemon=True)

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.done.set()
        self.thread.join()
        self.listener.close()

    def _accept(self):
        while not self.done.is_set():
            try:
                conn, _ = self.listener.accept()
            except (TimeoutError, socket.timeout):
                continue
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        try:
            conn.settimeout(30)
            client = self.context.wrap_socket(conn, server_side=True)
            upstream = socket.create_connection(('127.0.0.1', self.target), timeout=30)
        except (OSError, ssl.SSLError):
            conn.close()
            return
        pump = threading.Thread(target=_pump, args=(upstream, client), daemon=True)
        pump.start()
        _pump(client, upstream)
        pump.join()
        client.close()
        upstream.close()


def _pump(source, sink):
    """Copies bytes from `source` to `sink` until `source` ends, then ends the writing side."""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    try:
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass
