"""A Flask site with a Flask-WTF form for the end-to-end tests: its CSRF token lives in the
session cookie, and on https Flask-WTF's CSRFProtect checks that the Referer is the site's
own. Serves http,
and https with --tls CERT KEY, each on a free port of 127.0.0.1, announced on standard
output; runs until it is killed. Needs Debian's python3-flask and python3-flaskext.wtf, so
/usr/bin/python3 runs it."""

import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_tls  # noqa: E402

from flask import Flask, render_template_string  # noqa: E402
from flask_wtf import CSRFProtect, FlaskForm  # noqa: E402
from markupsafe import escape  # noqa: E402
from werkzeug.serving import WSGIRequestHandler, make_server  # noqa: E402
from wtforms import StringField  # noqa: E402
from wtforms.validators import DataRequired  # noqa: E402

app = Flask(__name__)
app.config['SECRET_KEY'] = 'vorna-tests-only'
CSRFProtect(app)  # every POST checked, and on https its Referer too

PAGE = """<html><head><meta charset="utf-8"><title>Flask-WTF</title></head><body>
<form action="/form" method="post">
{{ form.csrf_token }}
お名前 {{ form.name() }}
<input type="submit" value="送信">
</form></body></html>"""


class NameForm(FlaskForm):
    name = StringField('name', validators=[DataRequired()])


@app.route('/form', methods=['GET', 'POST'])
def form():
    name_form = NameForm()
    if name_form.validate_on_submit():
        return 'accepted: %s' % escape(name_form.name.data)
    if name_form.is_submitted():
        return 'rejected: %s' % escape(repr(name_form.errors)), 400
    return render_template_string(PAGE, form=name_form)


class QuietHandler(WSGIRequestHandler):
    def log_request(self, *args):
        pass


def serve(scheme, context=None):
    server = make_server('127.0.0.1', 0, app, threaded=True, ssl_context=context,
                         request_handler=QuietHandler)
    serve_tls.announce(scheme, server.server_port)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return thread


def main():
    threads = [serve('http')]
    if serve_tls.arguments()['tls']:
        threads.append(serve('https', serve_tls.tls_context(*serve_tls.arguments()['tls'])))
    for thread in threads:
        thread.join()


if __name__ == '__main__':
    main()
