"""Base classes for end-to-end tests that run vorna on pages served from this machine.

Each test gets a fresh sandbox whose nkf is the real one behind a recorder and whose esewww
shows nothing (the request is what counts, not its viewing); `env` is the PATH that finds
them and the built programs.  ServedFormTest adds a class-wide local server, AppSiteTest a
real application site, started once for the class or skipped with the reason it cannot run.
"""

import os
import unittest

import app_servers
from harness import BUILD_DIR, FAKE_OK, FAKE_REAL_NKF, SandboxTest
from http_server import ServerPerClass


class FakedViewerTest(SandboxTest):
    """A sandbox with the real nkf behind a recorder and a viewer that shows nothing."""

    def setUp(self):
        super().setUp()
        self.box.fake("nkf", FAKE_REAL_NKF)
        self.box.fake("esewww", FAKE_OK)

    def env(self, extra=None):
        """The environment of a run: the sandbox's programs first on PATH, then `extra`."""
        env = {"PATH": os.pathsep.join([self.box.bin, BUILD_DIR, "/usr/bin", "/bin"])}
        env.update(extra or {})
        return env


class ServedFormTest(ServerPerClass, FakedViewerTest):
    """One local http server for the whole class, `server`, emptied before every test."""


class AppSiteTest(FakedViewerTest):
    """One application site for the whole class: `kind` names it for app_servers.why_not,
    `start` (a staticmethod) runs it; where it cannot run, the class is skipped, saying why."""

    kind = None
    start = None
    site = None

    @classmethod
    def setUpClass(cls):
        reason = app_servers.why_not(cls.kind)
        if reason:
            print("\nskipped: " + reason)
            raise unittest.SkipTest(reason)
        cls.site = cls.start()

    @classmethod
    def tearDownClass(cls):
        if cls.site is not None:
            cls.site.stop()
