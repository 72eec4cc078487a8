"""The demo that `make demo` runs: the bundled page from its local server, its first form
filled in by scripted answers, sent, and the server's echo shown in the viewer."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BUILD_DIR, SOURCE_DIR

# The name's default, a password, the default drink, no extras, the default seat, no
# comment, then send and view.
ANSWERS = b"\nsecret\n\n\n\n\n0\n"


class Demo(unittest.TestCase):
    def test_the_whole_loop_on_the_bundled_page(self):
        home = tempfile.mkdtemp(prefix="vorna-demo-home-")
        self.addCleanup(shutil.rmtree, home, True)
        p = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "demo"), BUILD_DIR],
                           input=ANSWERS, capture_output=True, timeout=120,
                           env={"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C"})
        work = re.search(rb"its files are in (\S+)", p.stdout)
        if work:
            self.addCleanup(shutil.rmtree, work.group(1).decode(), True)
        self.assertEqual(p.returncode, 0, p)
        self.assertIn(b"vorna ended with exit code 0", p.stdout)
        out = p.stdout.decode("cp932", errors="replace")
        self.assertIn("[FORM TYPE:POST URL:http://127.0.0.1:", out)
        # The viewer's dump of the echo page: every pair the form sent, in the page's code.
        self.assertIn("POST /echo", out)
        for name, value in (("survey", "喫茶アンケート"), ("name", "山田太郎"),
                            ("word", "secret"), ("drink", "coffee"), ("seat", "counter"),
                            ("send", "送信")):
            self.assertRegex(out, re.escape(name) + r"\W+" + re.escape(value), name)


if __name__ == "__main__":
    unittest.main()
