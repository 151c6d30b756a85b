"""Saving files from Settings inside the real program: "Export Data (JSON)" and "Save Chart
Image" open the native save dialog proposing the file's name in the Downloads folder, and the
file saved there holds the chart; cancelling the dialog saves nothing.

Usage: save_backup_test.py <the program with the built pages>"""

import json
import os
import sys
import time
import unittest

from harness import DataHome, Display, press, program_env, wait_for_window, wait_until_gone
from page_scripts import HELPERS
from webdriver import Session

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")

# Records one day through the store's own page, opens Settings and presses the export button.
EXPORT_A_BACKUP = HELPERS + """
localStorage.setItem('disclaimerDismissed', '1');
const notice = document.querySelector('.modal-overlay button');
if (notice) notice.click();
(await waitFor(() => document.querySelector('[aria-label="Add observation for today"]'))).click();
await press('H - Heavy');
await press('Save');
await waitFor(() => !document.querySelector('[role=dialog]'));
location.hash = '#/settings';
const exportButton = await waitFor(() =>
  [...document.querySelectorAll('button')].find((b) => b.textContent === 'Export Data (JSON)'));
exportButton.click();
"""

# Opens Settings on the sample chart and presses "Save Chart Image".
SAVE_THE_CHART_IMAGE = HELPERS + """
localStorage.setItem('disclaimerDismissed', '1');
const notice = document.querySelector('.modal-overlay button');
if (notice) notice.click();
// Every toast shown from here on, kept after it fades.
window.toastsShown = [];
new MutationObserver((changes) => {
  for (const change of changes)
    for (const node of change.addedNodes)
      if (node.classList?.contains('toast')) window.toastsShown.push(node.textContent);
}).observe(document.body, { childList: true, subtree: true });
location.hash = '#/settings';
const imageButton = await waitFor(() =>
  [...document.querySelectorAll('button')].find((b) => b.textContent === 'Save Chart Image'));
imageButton.click();
"""

TOASTS_SHOWN = "return window.toastsShown;"

PRESS_EXPORT = """
[...document.querySelectorAll('button')].find((b) => b.textContent === 'Export Data (JSON)').click();
"""


class SaveBackup(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.home = DataHome()
        self.addCleanup(self.display.close)
        self.addCleanup(self.home.close)
        self.downloads = os.path.join(self.home.path, "Downloads")
        os.makedirs(self.downloads)
        env = program_env(
            self.display.name, "http://127.0.0.1:9", self.home.path, {"VESPANE_ALLOW_AUTOMATION": "1"}
        )
        self.session = Session(PROGRAM, env)
        self.addCleanup(self.session.close)

    def saved_files(self):
        return sorted(name for name in os.listdir(self.downloads) if not name.endswith(".wkdownload"))

    def wait_for_backup(self, timeout=20):
        """The names of the saved files and the first one's backup, once it is written whole."""
        deadline = time.monotonic() + timeout
        while True:
            files = self.saved_files()
            try:
                with open(os.path.join(self.downloads, files[0]), encoding="utf-8") as saved:
                    return files, json.load(saved)
            except (IndexError, ValueError):
                if time.monotonic() >= deadline:
                    raise
            time.sleep(0.2)

    def test_a_backup_is_saved_where_the_save_dialog_says(self):
        self.session.run(EXPORT_A_BACKUP)
        dialog = wait_for_window(self.display.name, "^Save File$")
        self.assertIsNotNone(dialog, "the native save dialog opens")
        press(self.display.name, dialog, ["Return"])
        self.assertTrue(wait_until_gone(self.display.name, "^Save File$"))

        files, backup = self.wait_for_backup()
        self.assertEqual(len(files), 1)
        self.assertRegex(files[0], r"^creighton-backup-\d{4}-\d{2}-\d{2}\.json$")
        self.assertEqual(list(backup), ["version", "exportDate", "cycles", "observations"])
        self.assertEqual([day["bleeding"] for day in backup["observations"]], ["H"])
        self.assertEqual(len(backup["cycles"]), 1)

    def test_the_chart_image_is_saved_where_the_save_dialog_says(self):
        self.session.run(SAVE_THE_CHART_IMAGE)
        dialog = wait_for_window(self.display.name, "^Save File$", timeout=60)
        self.assertIsNotNone(dialog, "the native save dialog opens")
        press(self.display.name, dialog, ["Return"])
        self.assertTrue(wait_until_gone(self.display.name, "^Save File$"))

        deadline = time.monotonic() + 20
        while not self.saved_files() and time.monotonic() < deadline:
            time.sleep(0.2)
        files = self.saved_files()
        self.assertEqual(len(files), 1)
        self.assertRegex(files[0], r"^creighton-chart-\d{4}-\d{2}-\d{2}\.png$")
        with open(os.path.join(self.downloads, files[0]), "rb") as saved:
            self.assertEqual(saved.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_cancelled_chart_image_is_never_said_saved(self):
        self.session.run(SAVE_THE_CHART_IMAGE)
        dialog = wait_for_window(self.display.name, "^Save File$", timeout=60)
        self.assertIsNotNone(dialog)
        press(self.display.name, dialog, ["Escape"])
        self.assertTrue(wait_until_gone(self.display.name, "^Save File$"))
        time.sleep(1)
        self.assertEqual(self.saved_files(), [])
        self.assertNotIn("Chart image saved", self.session.run(TOASTS_SHOWN))

    def test_cancelling_the_save_dialog_saves_nothing(self):
        self.session.run(EXPORT_A_BACKUP)
        dialog = wait_for_window(self.display.name, "^Save File$")
        self.assertIsNotNone(dialog)
        press(self.display.name, dialog, ["Escape"])
        self.assertTrue(wait_until_gone(self.display.name, "^Save File$"))
        time.sleep(1)
        self.assertEqual(self.saved_files(), [])
        # The button works again afterwards.
        self.session.run(PRESS_EXPORT)
        self.assertIsNotNone(wait_for_window(self.display.name, "^Save File$"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
