"""The demo's web server, on 127.0.0.1 only: serves the example pages and answers every form
sent to a path ending in /echo with a Shift_JIS page that lists what it received.

Prints its port on the first line of standard output, then serves until it is killed.
"""

import html
import http.server
import os
import sys
import urllib.parse

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="text/html; charset=Shift_JIS"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def echo(self, query):
        rows = "".join("<tr><td>%s</td><td>%s</td></tr>\n" % (html.escape(k), html.escape(v))
                       for k, v in urllib.parse.parse_qsl(query, keep_blank_values=True,
                                                          encoding="cp932", errors="replace"))
        page = ("<html><head><title>受け付けました</title></head><body>\n"
                "<h1>受け付けました</h1>\n<p>%s %s で届いた内容:</p>\n"
                "<table border=1>\n%s</table>\n</body></html>\n") % (
                    self.command, html.escape(self.path.split("?")[0]), rows)
        self.answer(200, page.encode("cp932", errors="replace"))

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path.rstrip("/").endswith("/echo"):
            return self.echo(query)
        name = os.path.basename(path.rstrip("/")) or "cafe-survey.htm"
        file = os.path.join(EXAMPLES, name)
        if not os.path.isfile(file):
            return self.answer(404, b"<html><body>404 Not Found</body></html>\n")
        with open(file, "rb") as f:
            self.answer(200, f.read())

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("latin-1")
        self.echo(body)


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
