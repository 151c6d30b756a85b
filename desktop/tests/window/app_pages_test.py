"""The application's own pages inside the real program, driven through WebKitWebDriver: the
page starts in the WebKit engine, a day recorded through the entry sheet shows on the chart,
and what the user settles or records stays after a restart.

Usage: app_pages_test.py <the program with the built pages>"""

import os
import sys
import time
import unittest

from harness import DataHome, Display, program_env
from page_scripts import HELPERS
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


RECORD_A_DAY = HELPERS + """
(await waitFor(() => document.querySelector('.modal-overlay button'))).click();
(await waitFor(() => document.querySelector('[aria-label="Add observation for today"]'))).click();
await press('10 - Stretchy (1"+)');
await press('L - Lubricative');
await press('K - Clear');
await press('Once');
const code = document.querySelector('.entry-preview-code').textContent;
await press('Save');
await waitFor(() => !document.querySelector('[role=dialog]'));
return code;
"""

CHART_CODES = HELPERS + """
location.hash = '#/chart';
return await waitFor(() => {
  const codes = [...document.querySelectorAll('.cycle-row .stamp-code')].map((c) => c.textContent);
  return codes.length > 0 && codes;
});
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

    def test_a_recorded_day_shows_on_the_chart_and_survives_a_restart(self):
        first = self.session()
        self.assertEqual(first.run(RECORD_A_DAY), "10LK x1")
        self.assertEqual(first.run(CHART_CODES), ["10LK x1"])
        first.close()

        second = self.session()
        self.assertEqual(second.run(CHART_CODES), ["10LK x1"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
