"""What the site scripts of tests/apps share: a listening socket on 127.0.0.1 at a free port,
plain or wrapped in TLS with the test CA's server certificate, and the line that tells the
test which port each scheme got. Run by Debian's /usr/bin/python3, like the sites."""

import ssl
import sys


def tls_context(cert_file, key_file):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert_file, key_file)
    return context


def announce(scheme, port):
    """Tells the test where `scheme` is served: one line "SCHEME PORT" on standard output."""
    print(scheme, port, flush=True)


def arguments():
    """The command line of a site: [--tls CERT KEY] [--data DIR]."""
    args = sys.argv[1:]
    options = {'tls': None, 'data': None}
    while args:
        if args[0] == '--tls':
            options['tls'] = (args[1], args[2])
            args = args[3:]
        elif args[0] == '--data':
            options['data'] = args[1]
            args = args[2:]
        else:
            sys.exit('unknown argument %s' % args[0])
    return options
