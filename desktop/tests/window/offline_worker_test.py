"""The offline worker inside the real program, driven through WebKitWebDriver: the pages load
registerSW.js as on the web, the registration is refused on the program's own scheme without
any error reaching the page, and the application runs as before, with no worker in control.

Usage: offline_worker_test.py <the program with the built pages>"""

import os
import sys
import unittest

from harness import DataHome, Display, program_env
from webdriver import Session

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")

# Collects the page's errors from here on, so a refusal that escaped would be seen.
WATCH_ERRORS = """
window.__pageErrors = [];
window.addEventListener('error', (e) => window.__pageErrors.push(String(e.message)));
window.addEventListener('unhandledrejection', (e) => window.__pageErrors.push(String(e.reason)));
"""

WORKER_STATE = """
await new Promise((r) => (document.readyState === 'complete' ? r() : addEventListener('load', r)));
// The application draws its screen after the load; on a busy machine that takes a while.
const appDeadline = Date.now() + 30000;
while (!document.querySelector('#main-content') && Date.now() < appDeadline) {
  await new Promise((r) => setTimeout(r, 100));
}
await new Promise((r) => setTimeout(r, 1000));
const sw = navigator.serviceWorker;
let refused = null;
if (sw) {
  try { await sw.register('/sw.js', { scope: '/' }); } catch (e) { refused = e.name; }
}
return {
  script: !!document.querySelector('script[src="/registerSW.js"]'),
  registrations: sw ? (await sw.getRegistrations()).length : 0,
  controlled: !!(sw && sw.controller),
  refusedOrAbsent: !sw || refused !== null,
  errors: window.__pageErrors || [],
  app: !!document.querySelector('#main-content'),
};
"""


class OfflineWorker(unittest.TestCase):
    def test_the_registration_fails_silently_and_the_application_runs(self):
        display = Display()
        home = DataHome()
        self.addCleanup(display.close)
        self.addCleanup(home.close)
        env = program_env(
            display.name, "http://127.0.0.1:9", home.path, {"VESPANE_ALLOW_AUTOMATION": "1"}
        )
        session = Session(PROGRAM, env)
        self.addCleanup(session.close)
        session.run(WATCH_ERRORS)
        state = session.run(WORKER_STATE)
        self.assertEqual(
            state,
            {
                "script": True,
                "registrations": 0,
                "controlled": False,
                "refusedOrAbsent": True,
                "errors": [],
                "app": True,
            },
        )


if __name__ == "__main__":
    unittest.main(verbosity=2)
