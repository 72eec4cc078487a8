"""A Django 3.2 site for the end-to-end tests, configured in this one file: a form that
Django's CSRF protection guards, a multipart form on a Shift_JIS page, a UTF-8 page of a
choice Django renders itself, a wizard of two steps kept in the session (formtools' SessionWizardView), and the admin with one user (admin /
adminpass) in an SQLite database under --data. Serves http, and https with --tls CERT KEY,
each on a free port of 127.0.0.1, announced on standard output; runs until it is killed.
Needs Debian's python3-django and python3-django-formtools, so /usr/bin/python3 runs it."""

import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_tls  # noqa: E402

OPTIONS = serve_tls.arguments()

import django  # noqa: E402
from django.conf import settings  # noqa: E402

settings.configure(
    DEBUG=False,
    SECRET_KEY='vorna-tests-only',
    ALLOWED_HOSTS=['127.0.0.1', 'localhost'],
    ROOT_URLCONF=__name__,
    INSTALLED_APPS=['django.contrib.admin', 'django.contrib.auth',
                    'django.contrib.contenttypes', 'django.contrib.sessions',
                    'django.contrib.messages', 'formtools'],
    MIDDLEWARE=[__name__ + '.page_code',
                'django.contrib.sessions.middleware.SessionMiddleware',
                'django.middleware.common.CommonMiddleware',
                'django.middleware.csrf.CsrfViewMiddleware',
                'django.contrib.auth.middleware.AuthenticationMiddleware',
                'django.contrib.messages.middleware.MessageMiddleware'],
    TEMPLATES=[{'BACKEND': 'django.template.backends.django.DjangoTemplates', 'APP_DIRS': True,
                'OPTIONS': {'context_processors': [
                    'django.template.context_processors.request',
                    'django.contrib.auth.context_processors.auth',
                    'django.contrib.messages.context_processors.messages']}}],
    DATABASES={'default': {'ENGINE': 'django.db.backends.sqlite3',
                           'NAME': os.path.join(OPTIONS['data'], 'site.sqlite3')}},
    STATIC_URL='/static/',
    USE_TZ=True,
    DEFAULT_AUTO_FIELD='django.db.models.AutoField',
)
django.setup()

from django import forms  # noqa: E402
from django.contrib import admin  # noqa: E402
from django.contrib.auth.models import User  # noqa: E402
from django.core.management import call_command  # noqa: E402
from django.core.servers.basehttp import WSGIRequestHandler, WSGIServer  # noqa: E402
from django.core.wsgi import get_wsgi_application  # noqa: E402
from django.http import HttpResponse  # noqa: E402
from django.middleware.csrf import get_token  # noqa: E402
from django.template import engines  # noqa: E402
from django.urls import path  # noqa: E402
from django.utils.html import escape  # noqa: E402
from formtools.wizard.views import SessionWizardView  # noqa: E402

# The page names its code in its HTTP header only (Django's charset=utf-8), not in a meta tag.
FORM_PAGE = """<html><head><title>Django form</title></head><body>
<form action="/form/" method="post">
<input type="hidden" name="csrfmiddlewaretoken" value="{token}">
お名前 <input type="text" name="name">
<input type="submit" value="送信">
</form></body></html>"""

# A Shift_JIS page, its code in the HTTP header only; the form is sent as multipart/form-data.
UPLOAD_PAGE = """<html><head><title>upload</title></head><body>
<form action="/upload/" method="post" enctype="multipart/form-data">
<input type="hidden" name="csrfmiddlewaretoken" value="{token}">
<input type="hidden" name="kind" value="日本語の項目">
ご意見 <input type="text" name="comment">
<input type="submit" name="go" value="送る">
</form></body></html>"""


# Each step of the wizard: its form, with the wizard's own hidden field of the current step and
# the CSRF token; the page is the wizard's URL, and the form goes back to it.
WIZARD_PAGE = """<html><head><title>wizard</title></head><body>
<p>ステップ {{ wizard.steps.step1 }} / {{ wizard.steps.count }}</p>
<form action="" method="post">{% csrf_token %}
{{ wizard.management_form }}
{{ wizard.form.as_p }}
<input type="submit" value="次へ">
</form></body></html>"""


class NameForm(forms.Form):
    name = forms.CharField()


class MailForm(forms.Form):
    mail = forms.EmailField()
    comment = forms.CharField()


class ContactWizard(SessionWizardView):
    """Two steps, the first one's answers kept in the session until the second is sent."""

    def render_to_response(self, context, **response_kwargs):
        page = engines['django'].from_string(WIZARD_PAGE).render(context, self.request)
        return HttpResponse(page)

    def done(self, form_list, **kwargs):
        fields = sorted((k, v) for form in form_list for k, v in form.cleaned_data.items())
        return HttpResponse('accepted: ' + repr(fields), content_type='text/plain; charset=utf-8')


# A UTF-8 page (its code in the HTTP header only) whose form Django renders itself: a
# ChoiceField whose choices hold U+FF5E, which a Shift-JIS round trip turns into U+301C.
TIMES_PAGE = """<html><head><title>times</title></head><body>
<form action="/times/" method="post">
<input type="hidden" name="csrfmiddlewaretoken" value="{token}">
{fields}
<input type="submit" value="送信">
</form></body></html>"""


def page_code(get_response):
    """The upload page is Shift_JIS, so its form comes back in Shift_JIS: Django is told so
    before anything (the CSRF check) reads the form's fields."""
    def middleware(request):
        if request.path == '/upload/':
            request.encoding = 'shift_jis'
        return get_response(request)
    return middleware


def form(request):
    if request.method == 'POST':
        return HttpResponse('accepted: ' + escape(request.POST.get('name', '')))
    return HttpResponse(FORM_PAGE.format(token=get_token(request)))


def upload(request):
    if request.method == 'POST':
        fields = sorted((k, v) for k, v in request.POST.items() if k != 'csrfmiddlewaretoken')
        return HttpResponse('accepted: ' + repr(fields), content_type='text/plain; charset=utf-8')
    page = UPLOAD_PAGE.format(token=get_token(request)).encode('cp932')
    return HttpResponse(page, content_type='text/html; charset=Shift_JIS')


class TimesForm(forms.Form):
    slot = forms.ChoiceField(choices=[('10:00～12:00', '10:00～12:00（午前）'),
                                      ('13:00～15:00', '13:00～15:00（午後）')],
                             initial='13:00～15:00')
    name = forms.CharField(required=False)


def times(request):
    if request.method == 'POST':
        sent = TimesForm(request.POST)
        if not sent.is_valid():
            return HttpResponse('refused: ' + escape(sent.errors.as_text()),
                                content_type='text/plain; charset=utf-8')
        return HttpResponse('accepted: %s %s' % (sent.cleaned_data['slot'],
                                                 sent.cleaned_data['name']),
                            content_type='text/plain; charset=utf-8')
    return HttpResponse(TIMES_PAGE.format(token=get_token(request), fields=TimesForm().as_p()))


urlpatterns = [path('form/', form), path('upload/', upload), path('times/', times),
               path('wizard/', ContactWizard.as_view([NameForm, MailForm])),
               path('admin/', admin.site.urls)]


def https_application(application):
    """The application as served through TLS: Django then knows the request is secure, and
    checks the Referer of every POST as it does on https."""
    def serve(environ, start_response):
        environ['wsgi.url_scheme'] = 'https'
        return application(environ, start_response)
    return serve


class QuietHandler(WSGIRequestHandler):
    def log_message(self, *args):
        pass


def serve(scheme, application, context=None):
    server = WSGIServer(('127.0.0.1', 0), QuietHandler, ipv6=False)
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.set_app(application)
    serve_tls.announce(scheme, server.server_address[1])
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return thread


def main():
    call_command('migrate', verbosity=0, interactive=False)
    User.objects.create_superuser('admin', 'admin@example.com', 'adminpass')
    application = get_wsgi_application()
    threads = [serve('http', application)]
    if OPTIONS['tls']:
        threads.append(serve('https', https_application(application),
                             serve_tls.tls_context(*OPTIONS['tls'])))
    for thread in threads:
        thread.join()


if __name__ == '__main__':
    main()
