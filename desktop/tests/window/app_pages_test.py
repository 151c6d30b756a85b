"""The application's own pages inside the real program, driven through WebKitWebDriver: the
page starts in the WebKit engine, and what the user settles stays settled after a restart.

Usage: app_pages_test.py <the program with the built pages>"""

import os
import sys
import time
import unittest

from harness import DataHome, Display, program_env
from webdriver import Session

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")

WAIT_FOR_OVERLAY = """
for (let i = 0; i < 100; i++) {
  const button = document.querySelector('.modal-overlay button');
  if (button) return button.textContent.trim();
  await new Promise((r) => setTimeout(r, 50));
}
return null;
"""


class ApplicationPages(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.home = DataHome()
        self.addCleanup(self.display.close)
        self.addCleanup(self.home.close)
        self.env = program_env(
            self.display.name, "http://127.0.0.1:9", self.home.path, {"VESPANE_ALLOW_AUTOMATION": "1"}
        )

    def session(self):
        session = Session(PROGRAM, self.env)
        self.addCleanup(session.close)
        return session

    def test_welcome_notice_is_answered_once_across_restarts(self):
        first = self.session()
        self.assertEqual(first.url(), "vespane://localhost/index.html")
        self.assertIsNotNone(first.run(WAIT_FOR_OVERLAY), "the first start shows the welcome notice")
        first.run("document.querySelector('.modal-overlay button').click();")
        self.assertIsNotNone(first.run("return localStorage.getItem('disclaimerDismissed');"))
        time.sleep(0.5)  # localStorage reaches the disk shortly after it is written
        first.close()

        second = self.session()
        second.run("await new Promise((r) => setTimeout(r, 1000));")
        self.assertIsNone(second.run("return document.querySelector('.modal-overlay');"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
