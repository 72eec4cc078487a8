"""Where the answer of a send is stored: vorna and httpget make sure that __HEAD__ and __BODY__
can be written before the request goes out, so a directory planted under either name stops the
send with a message that says nothing was sent. When the answer cannot be stored after the
request went out (here: a file size limit), the message says that it was sent, never that
httpget failed, which would invite sending it twice. The real vorna and httpget, a local
server, a viewer that only notes that it ran."""

import os
import resource
import unittest

from harness import FAKE_COPY, SandboxTest, bracketed
from http_server import TestServer

NOT_SENT = "{} に応答を保存できません。何も送信していません。"
SENT_NOT_STORED = bracketed("送信しましたが、応答を保存できませんでした。"
                            "送り直す前に、届いたかどうか確かめてください。")
HTTPGET_FAILED = bracketed("HTTPGET が正常に終了しませんでした。")


class AnswerFiles(SandboxTest):
    def setUp(self):
        super().setUp()
        self.server = TestServer().start()
        self.addCleanup(self.server.stop)
        self.box.fake("nkf", FAKE_COPY)
        self.box.fake("esewww", "pass")
        self.server.add_route("/big", b"x" * 20000, "text/plain")

    def page(self, target, method):
        self.box.write("page.htm", "<meta charset=shift_jis><form action=%s method=%s>Name "
                       "<input name=n></form>" % (self.server.url(target), method))

    def test_a_directory_under_an_answer_name_keeps_the_request_from_going_out(self):
        for name in ("__HEAD__", "__BODY__"):
            for method in ("get", "post"):
                with self.subTest(name=name, method=method):
                    self.page("/echo", method)
                    os.mkdir(self.box.file(name))
                    self.box.write(os.path.join(name, "inside"), b"")  # not even removable
                    r = self.box.run(["page.htm"], stdin="secret\n0\n")
                    self.assertEqual((r.returncode, r.stderr),
                                     (255, bracketed(NOT_SENT.format(name))), r)
                    self.assertEqual(self.server.requests, [])
                    self.assertEqual(self.box.calls("esewww"), [])
                    self.assertFalse(self.box.exists("__ORDER_"))
                    os.remove(self.box.file(os.path.join(name, "inside")))
                    os.rmdir(self.box.file(name))

    def test_an_answer_lost_after_the_request_went_out_is_told_as_such(self):
        # The page, the form files and the request fit under the limit; the answer does not.
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (8000, 8000))
        for method in ("get", "post"):
            with self.subTest(method=method):
                self.server.clear()
                self.page("/big", method)
                r = self.box.run(["page.htm"], stdin="secret\n0\n", preexec=limit)
                self.assertEqual(r.returncode, 255, r)
                self.assertTrue(r.stderr.endswith(SENT_NOT_STORED), r)
                self.assertNotIn(HTTPGET_FAILED, r.stderr)
                self.assertIn(b"httpget: the request was sent, but its answer could not be "
                              b"stored: __BODY__: cannot write: File too large", r.stderr)
                self.assertEqual([req.path for req in self.server.requests], [b"/big"])
                self.assertEqual(self.box.calls("esewww"), [])
                # No temporary answer file and no request file stays.
                left = [n for n in os.listdir(self.box.dir) if n.startswith("__")]
                self.assertEqual(left, [])


if __name__ == "__main__":
    unittest.main()
