"""The account inside the real program, against the real service, driven through WebKitWebDriver:
registration with a day recorded before uploads it through the program's bridge, the session
survives a restart through the program's cookie jar, a merge brings the account's days back, and
a share link made in the program is copied through the web view's clipboard.

Usage: account_test.py <the program with the built pages> <vespane-server>"""

import os
import re
import subprocess
import sys
import tempfile
import shutil
import time
import unittest
import urllib.request

from harness import DataHome, Display, program_env
from webdriver import Session, free_port

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")
SERVER = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_SERVER_BIN")
WEB_ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "web", "dist")

# `waitFor(find)` polls until find() returns something; `button(name)` finds a button by its text.
HELPERS = """
const waitFor = async (find) => {
  for (let i = 0; i < 400; i++) {
    const found = await find();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('timed out waiting for ' + find);
};
const button = (name) => waitFor(() =>
  [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name));
const storedDays = () => new Promise((resolve, reject) => {
  const open = indexedDB.open('OvuLedger');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const all = open.result.transaction('observations').objectStore('observations').getAll();
    all.onsuccess = () => { open.result.close(); resolve(all.result); };
  };
});
"""

REGISTER_WITH_A_DAY = HELPERS + """
(await waitFor(() => document.querySelector('.modal-overlay button'))).click();
(await waitFor(() => document.querySelector('[aria-label="Add observation for today"]'))).click();
(await waitFor(() => [...document.querySelectorAll('[role=dialog] button')].find(
  (b) => (b.getAttribute('aria-label') || b.textContent).trim() === '10 - Stretchy (1"+)'))).click();
(await button('Save')).click();
await waitFor(() => !document.querySelector('[role=dialog]'));
location.hash = '#/settings';
(await button('Create Account')).click();
const field = (label) => document.querySelector(`input[aria-label="${label}"]`);
(await waitFor(() => field('First name'))).value = 'Anna';
field('Email').value = 'anna@example.org';
field('Password').value = 'long enough 1';
field('Confirm password').value = 'long enough 1';
(await button('Create Account')).click();
await button('Sign Out');
return localStorage.getItem('e2eKey') !== null;
"""

SIGNED_IN_AFTER_RESTART = HELPERS + """
location.hash = '#/settings';
await button('Sign Out');
return document.querySelector('.header-account').textContent;
"""

CLEAR_AND_MERGE = HELPERS + """
await new Promise((resolve) => {
  const open = indexedDB.open('OvuLedger');
  open.onsuccess = () => {
    const tx = open.result.transaction('observations', 'readwrite');
    tx.objectStore('observations').clear();
    tx.oncomplete = () => { open.result.close(); resolve(); };
  };
});
document.dispatchEvent(new Event('visibilitychange'));
const days = await waitFor(async () => { const d = await storedDays(); return d.length > 0 && d; });
return days.map((day) => day.mucusStretch);
"""


GENERATE_SHARE_LINK = HELPERS + """
location.hash = '#/settings';
(await button('Generate Share Link')).click();
const field = await waitFor(() => document.querySelector('input[aria-label="Share link"]'));
return field.value;
"""

# A field to paste into, focused, so that a real Ctrl+V shows what the clipboard holds.
PASTE_TARGET = HELPERS + """
const copy = document.querySelector('.settings-sharing .btn-primary');
await waitFor(() => copy.textContent === 'Copied!');
const target = document.createElement('textarea');
target.id = 'paste-target';
document.body.append(target);
target.focus();
return true;
"""


class RealService:
    """vespane-server on a free loopback port with a fresh data folder, hosting the built pages."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vespane-account-test-")
        port = free_port()
        self.url = f"http://127.0.0.1:{port}"
        self.log_path = os.path.join(self.root, "log")
        env = {**os.environ, "VESPANE_PUBLIC_URL": self.url}
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(
                [SERVER, "--listen", f"127.0.0.1:{port}", "--data-dir",
                 os.path.join(self.root, "data"), "--web-root", WEB_ROOT],
                env=env, stdout=log, stderr=subprocess.STDOUT,
            )
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                urllib.request.urlopen(self.url + "/index.html", timeout=2).close()
                return
            except OSError:
                time.sleep(0.1)
        raise AssertionError("vespane-server did not answer")

    def log(self):
        with open(self.log_path) as log:
            return log.read()

    def wait_for_log(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        while text not in self.log() and time.monotonic() < deadline:
            time.sleep(0.1)
        return text in self.log()

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class AccountInTheProgram(unittest.TestCase):
    def setUp(self):
        self.service = RealService()
        self.display = Display()
        self.home = DataHome()
        self.addCleanup(self.service.close)
        self.addCleanup(self.display.close)
        self.addCleanup(self.home.close)
        self.env = program_env(
            self.display.name, self.service.url, self.home.path, {"VESPANE_ALLOW_AUTOMATION": "1"}
        )

    def session(self):
        session = Session(PROGRAM, self.env)
        self.addCleanup(session.close)
        return session

    def test_register_upload_restart_and_merge_through_the_bridge(self):
        first = self.session()
        self.assertIs(first.run(REGISTER_WITH_A_DAY), True)
        self.assertTrue(self.service.wait_for_log("/api/sync/upload 200"), self.service.log())
        self.assertTrue(os.path.exists(os.path.join(self.home.app_data, "cookies.json")))
        time.sleep(0.5)  # localStorage reaches the disk shortly after it is written
        first.close()

        second = self.session()
        self.assertEqual(second.run(SIGNED_IN_AFTER_RESTART), "anna@example.org")
        self.assertEqual(second.run(CLEAR_AND_MERGE), ["10"])

    def test_share_link_is_made_and_copied_in_the_program(self):
        session = self.session()
        self.assertIs(session.run(REGISTER_WITH_A_DAY), True)
        link = session.run(GENERATE_SHARE_LINK)
        shared = re.escape(self.service.url + "/shared/")
        self.assertRegex(link, shared + r"[^#]+#[A-Za-z0-9+/]{43}=$")
        self.assertTrue(self.service.wait_for_log("/api/share/generate 200"), self.service.log())

        # The click and the keys go through WebDriver's input, as a user's would: the clipboard
        # takes text only from a user's gesture.
        copy = session.find(".settings-sharing .btn-primary")
        session.command("POST", f"/element/{copy}/click", {})
        self.assertIs(session.run(PASTE_TARGET), True)
        paste = {"text": "\ue009v\ue000"}  # Ctrl+V, then the modifier released
        session.command("POST", f"/element/{session.find('#paste-target')}/value", paste)
        self.assertEqual(session.run("return document.getElementById('paste-target').value;"), link)


if __name__ == "__main__":
    unittest.main(verbosity=2)
