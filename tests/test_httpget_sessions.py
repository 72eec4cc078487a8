"""httpget as a browser's session sees it, against real local servers (http and https with
the test CA): cookies kept by libcurl's cookie engine across redirects and in the jar files,
redirects of a form's request followed by browsers' rules, https never left for http, the
Referer and User-Agent sent, and order files that name anything but their own companions."""

import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_server  # noqa: E402
from http_server import ServerPair, TestServer  # noqa: E402
from harness import WorkDirTest, order_bytes  # noqa: E402
from test_httpget import ENV, FORM_TYPE, run_httpget  # noqa: E402

JAR = 'tmp_jar.$$$'
VERSION = open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            'VERSION')).read().strip()


def cookie_names(jar):
    """The names of the cookies in a jar file's bytes, with their domain, Secure flag, value."""
    out = {}
    for line in jar.decode('latin-1').splitlines():
        if line.startswith('#HttpOnly_'):
            line = line[len('#HttpOnly_'):]
        if not line or line.startswith('#'):
            continue
        domain, _, _, secure, _, name, value = line.split('\t')
        out[name] = (domain, secure == 'TRUE', value)
    return out


def cookies_sent(request):
    """The set of "name=value" cookies a request carried."""
    value = request.headers['Cookie']
    return set(value.split('; ')) if value is not None else set()


def set_cookie_route(server, path, cookies, location=None, status=302):
    headers = [('Set-Cookie', c) for c in cookies]
    if location:
        headers.append(('Location', location))
    server.add_route(path, b'', status=status if location else 200, headers=headers)


class SessionTest(WorkDirTest):
    @classmethod
    def setUpClass(cls):
        cls.pair = ServerPair().start()
        cls.http, cls.https = cls.pair.http, cls.pair.https

    @classmethod
    def tearDownClass(cls):
        cls.pair.stop()

    def setUp(self):
        super().setUp()
        self.pair.clear()

    def fetch(self, url):
        return run_httpget([url, 'out'], self.dir, env=self.pair.env())

    def order(self, method, uri, body=None, name='__ORDER_', extra=(), header=None):
        """Writes an order as vorna does, with the extra lines before the response lines, and
        its companions; runs it."""
        lines = [b'Method: ' + method]
        if body is not None:
            lines += [b'Request-Entity-Header: ' + name.encode() + b'.hed',
                      b'Request-Entity-Body: ' + name.encode() + b'.bod']
        lines += list(extra)
        lines += [b'Response-Header: __HEAD__', b'Response-Entity-Body: __BODY__',
                  b'URI: ' + uri.encode()]
        self.write(name, order_bytes(None, None, lines=lines))
        if body is not None:
            self.write(name + '.bod', body)
            self.write(name + '.hed', header if header is not None else FORM_TYPE + b'\r\n')
        return run_httpget(['@' + name], self.dir, env=self.pair.env())

    def assertFailed(self, result, *words):
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        for word in words:
            self.assertIn(word, lines[0])


class CookieTest(SessionTest):
    def test_the_cookies_of_every_answer_of_a_fetch_are_sent_on_and_kept(self):
        set_cookie_route(self.http, '/first', ['a=1; Path=/'], '/second')
        set_cookie_route(self.http, '/second', ['b=2; Path=/; HttpOnly', 'gone=x; Max-Age=0'],
                         '/echo')
        result = self.fetch(self.http.url('/first'))
        self.assertEqual(result.returncode, 0, result.stderr)
        first, second, echo = self.http.requests
        self.assertEqual(cookies_sent(first), set())
        self.assertEqual(cookies_sent(second), {'a=1'})
        self.assertEqual(cookies_sent(echo), {'a=1', 'b=2'})
        self.assertEqual(stat.S_IMODE(os.stat(self.path(JAR)).st_mode), 0o600)
        self.assertEqual(sorted(cookie_names(self.read(JAR))), ['a', 'b'])

    def test_an_order_sends_its_jar_and_keeps_what_the_answers_set(self):
        set_cookie_route(self.http, '/page', ['session=old'])
        self.fetch(self.http.url('/page'))
        self.write('o.jar', self.read(JAR))
        os.chmod(self.path('o.jar'), 0o644)
        set_cookie_route(self.http, '/login', ['session=new', 'user=me'], '/echo', status=303)
        self.http.clear()
        result = self.order(b'POST', self.http.url('/login'), b'pw=secret', name='o',
                            extra=[b'Cookie-Jar: o.jar'])
        self.assertEqual(result.returncode, 0, result.stderr)
        login, echo = self.http.requests
        self.assertEqual(cookies_sent(login), {'session=old'})
        self.assertEqual(cookies_sent(echo), {'session=new', 'user=me'})
        jar = cookie_names(self.read('o.jar'))
        self.assertEqual({name: value for name, (_, _, value) in jar.items()},
                         {'session': 'new', 'user': 'me'})
        self.assertEqual(stat.S_IMODE(os.stat(self.path('o.jar')).st_mode), 0o600)
        # Sent again later, it carries the new session.
        self.http.clear()
        self.order(b'GET', self.http.url('/echo'), name='o', extra=[b'Cookie-Jar: o.jar'])
        self.assertEqual(cookies_sent(self.http.requests[0]), {'session=new', 'user=me'})

    def test_a_jar_that_cannot_be_made_stops_the_order_before_it_is_sent(self):
        # The jar is made ready with the response files, before the request: its temporary
        # name (the jar's and ".XXXXXX") is longer than a file name may be, the response files'
        # are not. Sent first, its answer would be lost with the cookies it set.
        name = 'o' * 247
        self.write(name + '.jar', b'')
        set_cookie_route(self.http, '/set', ['k=v'])
        result = self.order(b'GET', self.http.url('/set'), name=name,
                            extra=[b'Cookie-Jar: ' + name.encode() + b'.jar'])
        self.assertFailed(result, b'.jar: cannot create: File name too long')
        self.assertEqual(result.returncode, 1)
        self.assertEqual(self.http.requests, [])
        self.assertEqual(sorted(os.listdir(self.dir)), [name, name + '.jar'])

    def test_a_jar_past_the_file_size_limit_fails_with_its_reason(self):
        # Three hops set a cookie of 1500 bytes each: every header fits below the limit, the
        # jar of all three does not. SIGXFSZ at its default (`ulimit -f`) would end httpget on
        # the spot; ignored, the write fails with its reason and nothing is left half written.
        for i in range(3):
            set_cookie_route(self.http, '/big%d' % i, ['c%d=%s' % (i, 'v' * 1500)],
                             '/big%d' % (i + 1))
        self.http.add_route('/big3', b'ok')
        limit = 3000
        fetch = run_httpget([self.http.url('/big0'), 'out'], self.dir, env=self.pair.env(),
                            max_file_size=limit, ignore_xfsz=False)
        self.assertFailed(fetch, JAR.encode() + b': cannot write: File too large')
        self.assertEqual(fetch.returncode, 1)
        self.assertEqual(os.listdir(self.dir), [])
        self.write('o', order_bytes(b'GET', self.http.url('/big0').encode(), b'o', jar=True))
        self.write('o.jar', b'')
        order = run_httpget(['@o'], self.dir, env=self.pair.env(), max_file_size=limit,
                            ignore_xfsz=False)
        self.assertFailed(order, b'the request was sent, but its answer could not be stored: '
                          b'o.jar: cannot write: File too large')
        self.assertEqual(order.returncode, 5)
        self.assertEqual(sorted(os.listdir(self.dir)), ['o', 'o.jar'])
        self.assertEqual(self.read('o.jar'), b'')

    def test_an_order_without_a_jar_keeps_cookies_only_between_its_hops(self):
        set_cookie_route(self.http, '/login', ['session=s1'], '/echo')
        result = self.order(b'GET', self.http.url('/login'))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.http.requests[1].headers['Cookie'], 'session=s1')
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ['__BODY__', '__HEAD__', '__ORDER_', '__URL___'])

    def test_a_planted_link_at_the_jar_is_replaced_not_followed(self):
        self.write('victim', b'keep me')
        self.write('o.jar', b'')
        os.rename(self.path('o.jar'), self.path('real.jar'))
        os.symlink(self.path('victim'), self.path('o.jar'))
        set_cookie_route(self.http, '/set', ['k=v'])
        result = self.order(b'GET', self.http.url('/set'), name='o', extra=[b'Cookie-Jar: o.jar'])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.read('victim'), b'keep me')
        self.assertFalse(os.path.islink(self.path('o.jar')))
        self.assertIn('k', cookie_names(self.read('o.jar')))

    def test_a_cookie_goes_only_to_the_host_it_was_set_for(self):
        set_cookie_route(self.http, '/set', ['own=1', 'forged=1; Domain=b.localhost',
                                             'wide=1; Domain=localhost'],
                         self.http.url('/echo', host='b.localhost'))
        result = self.fetch(self.http.url('/set', host='a.localhost'))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIsNone(self.http.requests[-1].headers['Cookie'])
        self.assertEqual(sorted(cookie_names(self.read(JAR))), ['own'])
        self.http.clear()
        self.write('o.jar', self.read(JAR))
        for host, cookie in (('a.localhost', 'own=1'), ('b.localhost', None),
                             ('127.0.0.1', None)):
            with self.subTest(host=host):
                self.http.clear()
                self.order(b'GET', self.http.url('/echo', host=host), name='o',
                           extra=[b'Cookie-Jar: o.jar'])
                self.assertEqual(self.http.requests[0].headers['Cookie'], cookie)

    def test_a_secure_cookie_never_goes_over_http(self):
        # From https: kept, and sent to https only. Set over http: never kept.
        set_cookie_route(self.https, '/set', ['safe=1; Secure', 'plain=1'])
        set_cookie_route(self.http, '/set', ['sneaky=1; Secure', 'open=1'])
        self.assertEqual(self.fetch(self.https.url('/set', host='a.localhost')).returncode, 0)
        self.write('o.jar', self.read(JAR))
        self.assertEqual(self.fetch(self.http.url('/set', host='a.localhost')).returncode, 0)
        self.assertNotIn('sneaky', cookie_names(self.read(JAR)))
        with open(self.path('o.jar'), 'ab') as f:
            f.write(b''.join(line + b'\n' for line in self.read(JAR).splitlines()
                             if not line.startswith(b'#')))
        for server, cookies in ((self.http, {'plain=1', 'open=1'}),
                                (self.https, {'safe=1', 'plain=1', 'open=1'})):
            with self.subTest(server.scheme):
                self.pair.clear()
                result = self.order(b'GET', server.url('/echo', host='a.localhost'), name='o',
                                    extra=[b'Cookie-Jar: o.jar'])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(cookies_sent(server.requests[0]), cookies)


class RedirectTest(SessionTest):
    def test_a_post_redirected_is_followed_as_browsers_do(self):
        cases = [
            # (status, same origin, what reaches /echo: method, body)
            (301, True, 'GET', b''), (302, False, 'GET', b''), (303, True, 'GET', b''),
            (307, True, 'POST', b'pw=secret'), (308, True, 'POST', b'pw=secret'),
        ]
        for status, same, method, body in cases:
            with self.subTest(status=status, same=same):
                self.pair.clear()
                target = self.http.url('/echo', host='a.localhost' if same else 'b.localhost')
                self.http.add_redirect('/send', target, status=status)
                result = self.order(b'POST', self.http.url('/send', host='a.localhost'),
                                    b'pw=secret', header=FORM_TYPE + b'\r\nOrigin: null\r\n')
                self.assertEqual(result.returncode, 0, result.stderr)
                send, echo = self.http.requests
                self.assertEqual((send.method, send.body), ('POST', b'pw=secret'))
                self.assertEqual((echo.method, echo.body), (method, body))
                entity = method == 'POST'
                for name in ('Content-Type', 'Origin'):
                    self.assertEqual(echo.headers[name] is not None, entity, name)
                self.assertEqual(self.read('__BODY__'), http_server.echo_text(echo))

    def test_a_body_is_never_carried_to_another_origin_or_to_http(self):
        cases = {
            '307 to another host': (self.http, self.http.url('/echo', host='b.localhost'), 307),
            '308 to another port': (self.http, self.https.url('/echo'), 308),
            '307 from https to http': (self.https, self.http.url('/echo'), 307),
            '302 from https to http': (self.https, self.http.url('/echo'), 302),
        }
        for name, (server, target, status) in cases.items():
            with self.subTest(name):
                self.pair.clear()
                server.add_redirect('/send', target, status=status)
                result = self.order(b'POST', server.url('/send'), b'pw=secret')
                self.assertFailed(result, target.encode())
                self.assertEqual([(r.method, r.path) for r in self.pair.http.requests +
                                  self.pair.https.requests], [('POST', b'/send')])
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 ['__ORDER_', '__ORDER_.bod', '__ORDER_.hed'])

    def test_a_refused_redirect_is_told_without_secrets(self):
        # Both URLs are named whole, each without its userinfo and query: the line shows no
        # password of the request or of the redirect, and keeps what follows each URL.
        http_port = self.http.port
        cases = [
            (self.https, 302, None, 'http://user:hunter3@127.0.0.1:%d/echo?token=hunter4' %
             http_port, b'/send: redirected from https to http, to http://127.0.0.1:%d/echo: '
             b'not followed, nothing sent there' % http_port),
            (self.http, 307, b'pw=hunter5', self.http.url('/echo?token=hunter4',
                                                           host='b.localhost'),
             b'/send: redirected with status 307 to another origin, ' +
             self.http.url('/echo', host='b.localhost').encode() +
             b': the form is not sent there'),
        ]
        for server, status, body, target, told in cases:
            with self.subTest(status):
                self.pair.clear()
                server.add_redirect('/send', target, status=status)
                result = self.order(b'POST' if body else b'GET', server.url('/send?pw=hunter2'),
                                    body)
                self.assertFailed(result, told)
                self.assertNotIn(b'hunter', result.stderr)
                self.assertEqual(len(server.requests), 1)

    def test_a_page_on_https_redirected_to_http_is_not_fetched(self):
        self.https.add_redirect('/moved', self.http.url('/page'))
        result = self.fetch(self.https.url('/moved'))
        self.assertFailed(result, b'from https to http')
        self.assertEqual(self.http.requests, [])
        self.assertEqual(os.listdir(self.dir), [])
        # From http to https and on: allowed; back to http: refused.
        self.http.add_redirect('/up', self.https.url('/moved'))
        self.assertFailed(self.fetch(self.http.url('/up')), b'from https to http')
        self.assertEqual([r.path for r in self.http.requests], [b'/up'])

    def test_twenty_redirects_are_followed_not_more(self):
        for hops, ok in ((20, True), (21, False)):
            with self.subTest(hops=hops):
                self.http.clear()
                for i in range(hops - 1):
                    self.http.add_redirect('/hop%d/%d' % (hops, i),
                                           '/hop%d/%d' % (hops, i + 1), status=307)
                self.http.add_redirect('/hop%d/%d' % (hops, hops - 1), '/echo')
                result = self.order(b'POST', self.http.url('/hop%d/0' % hops), b'a=1')
                self.assertEqual(result.returncode == 0, ok, result.stderr)
                self.assertEqual(len(self.http.requests), 21)
                if ok:
                    self.assertEqual(self.http.requests[-1].path, b'/echo')


class RequestHeaderTest(SessionTest):
    def test_referer_by_the_default_policy_on_every_hop(self):
        page = self.https.url('/dir/form.html?x=1#top', host='a.localhost')
        cases = [
            # (where the order goes, the Referer that arrives)
            (self.https.url('/echo', host='a.localhost'), page.split('#')[0]),
            (self.https.url('/echo', host='b.localhost'), self.https.url('/', host='a.localhost')),
            (self.http.url('/echo', host='a.localhost'), None),
        ]
        for uri, referer in cases:
            with self.subTest(uri=uri):
                self.pair.clear()
                result = self.order(b'GET', uri, extra=[b'Referer: ' + page.encode()])
                self.assertEqual(result.returncode, 0, result.stderr)
                [echo] = self.http.requests + self.https.requests
                self.assertEqual(echo.headers['Referer'], referer)
        # A redirect to another origin gets the origin alone.
        self.pair.clear()
        self.https.add_redirect('/hop', self.https.url('/echo', host='b.localhost'))
        self.order(b'GET', self.https.url('/hop', host='a.localhost'),
                   extra=[b'Referer: ' + page.encode()])
        hop, echo = self.https.requests
        self.assertEqual(hop.headers['Referer'], page.split('#')[0])
        self.assertEqual(echo.headers['Referer'], self.https.url('/', host='a.localhost'))

    def test_user_agent_names_vorna_and_its_version(self):
        self.fetch(self.http.url('/echo'))
        self.order(b'GET', self.http.url('/echo'))
        for request in self.http.requests:
            self.assertTrue(request.headers['User-Agent'].startswith('vorna/' + VERSION + ' '),
                            request.headers['User-Agent'])

    def test_content_type_only_with_a_body(self):
        self.order(b'GET', self.http.url('/echo'))
        self.order(b'POST', self.http.url('/echo'), b'')
        get, post = self.http.requests
        self.assertIsNone(get.headers['Content-Type'])
        self.assertEqual(post.headers['Content-Type'], FORM_TYPE.split(b': ')[1].decode())


class CompanionTest(SessionTest):
    """An order names only its own NAME.hed, NAME.bod, NAME.jar, and __HEAD__ and __BODY__."""

    def test_orders_naming_other_files_are_refused_before_anything_is_sent(self):
        secret = os.path.join(self.dir, 'secret')
        uri = self.http.url('/echo').encode()
        base = {'Method': b'POST', 'Request-Entity-Header': b'o.hed',
                'Request-Entity-Body': b'o.bod', 'Cookie-Jar': b'o.jar',
                'Response-Header': b'__HEAD__', 'Response-Entity-Body': b'__BODY__',
                'URI': uri}
        cases = [
            ('Request-Entity-Body', b'../x.bod'), ('Request-Entity-Body', b'/proc/self/environ'),
            ('Request-Entity-Body', secret.encode()), ('Request-Entity-Body', b'p.bod'),
            ('Request-Entity-Body', b'o.hed'), ('Request-Entity-Header', b'p.hed'),
            ('Request-Entity-Header', b'/etc/passwd'), ('Cookie-Jar', b'../.bashrc'),
            ('Cookie-Jar', b'p.jar'), ('Response-Header', b'../__HEAD__'),
            ('Response-Header', b'/tmp/__HEAD__'), ('Response-Header', b'secret'),
            ('Response-Entity-Body', b'__HEAD__'), ('Response-Entity-Body', b'sub/__BODY__'),
        ]
        self.write('o.bod', b'a=1')
        self.write('o.hed', FORM_TYPE + b'\r\n')
        self.write('o.jar', b'')
        for name in ('secret', 'p.bod', 'p.hed', 'p.jar'):
            self.write(name, b'not to be sent')
        before = sorted(os.listdir(self.dir))
        for field, value in cases:
            with self.subTest(field=field, value=value):
                lines = [k.encode() + b': ' + (value if k == field else v)
                         for k, v in base.items()]
                self.write('o', order_bytes(None, None, lines=lines))
                result = run_httpget(['@o'], self.dir, env=ENV)
                self.assertFailed(result, field.encode(), b'nothing is sent')
                self.assertEqual(self.http.requests, [])
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(before + ['o']))
                self.assertEqual(self.read('secret'), b'not to be sent')

    def test_a_saved_order_sends_wherever_its_lines_still_name_it(self):
        os.mkdir(self.path('saved'))
        uri = self.http.url('/echo').encode()
        elsewhere = tempfile.mkdtemp()  # a directory of its own: httpget locks where it runs
        self.addCleanup(os.rmdir, elsewhere)
        cases = [
            # (the name its lines were written with, where httpget runs, its argument, sent)
            ('saved/o', self.dir, '@saved/o', True),
            ('saved/o', self.path('saved'), '@o', False),  # saved/o.bod is no file from there
            ('saved/o', self.dir, '@./saved/o', True),
            (self.path('saved/o'), elsewhere, '@' + self.path('saved/o'), True),
            (self.path('saved/o'), self.path('saved'), '@o', True),
        ]
        for written, cwd, arg, sent in cases:
            with self.subTest(written=written, arg=arg, cwd=cwd):
                self.http.clear()
                self.write('saved/o', order_bytes(b'POST', uri, written.encode()))
                self.write('saved/o.bod', b'q=1')
                self.write('saved/o.hed', FORM_TYPE + b'\r\n')
                result = run_httpget([arg], cwd, env=ENV)
                if not sent:
                    self.assertFailed(result, b'nothing is sent')
                    self.assertEqual(self.http.requests, [])
                    continue
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.http.requests[0].body, b'q=1')
                os.remove(self.path('saved/__BODY__'))  # beside the order, wherever it ran


if __name__ == '__main__':
    unittest.main()
