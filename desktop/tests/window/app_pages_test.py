"""The application's own pages inside the real program, driven through WebKitWebDriver: the
page starts in the WebKit engine, a day recorded through the entry sheet shows on the chart,
what the user settles or records stays after a restart, a date typed with the keyboard is the
day saved, and nothing of the chart is painted over the welcome notice.

Usage: app_pages_test.py <the program with the built pages>"""

import datetime
import os
import sys
import time
import unittest

from harness import (
    DataHome,
    Display,
    changed_pixels,
    press,
    program_env,
    wait_for_window,
    window_pixels,
)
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

# The welcome notice over the sample chart, once the chart has scrolled to its newest stamp and
# any scrollbar that scroll showed has faded (overlay scrollbars fade within about 3 s).
NOTICE_OVER_SCROLLED_CHART = HELPERS + """
await waitFor(() => document.querySelector('.welcome-notice .btn-primary'));
await waitFor(() => document.querySelector('.chart-container')?.scrollLeft > 0);
await document.fonts.ready;
await Promise.all(document.getAnimations().map((a) => a.finished));
await new Promise((r) => setTimeout(r, 4000));
// The notice below its rounded top corners, which let the chart show through, inside the window.
const box = document.querySelector('.welcome-notice').getBoundingClientRect();
const top = Math.ceil(box.top) + 34;
return [Math.ceil(box.left), top, Math.floor(box.width), Math.floor(Math.min(box.bottom, innerHeight)) - top];
"""

# Draws the chart again under the notice, as a merge that brought days does; it scrolls anew.
REDRAW_CHART = HELPERS + """
const before = document.querySelector('.chart-container');
window.dispatchEvent(new HashChangeEvent('hashchange'));
const after = await waitFor(() => {
  const chart = document.querySelector('.chart-container');
  return chart !== before && chart?.scrollLeft > 0 && chart;
});
return after.scrollLeft;
"""

ACKNOWLEDGE_NOTICE = HELPERS + """
(await waitFor(() => document.querySelector('.welcome-notice .btn-primary'))).click();
"""

NEW_OBSERVATION_WITH_DATE_FOCUSED = HELPERS + """
(await waitFor(() => document.querySelector('[aria-label="Add observation for today"]'))).click();
// The sheet first takes focus itself; then the date field gets it, as Tab would give it.
await waitFor(() => document.activeElement?.closest('[role=dialog]'));
document.querySelector('#entry-date').focus();
"""

# The date field's value once typing has been handled: unchanged for a second and a half. On a
# busy machine the keys reach the page well after xdotool sent them, and the part typed first
# already makes a whole date, so it first waits (at most 20 s) for the day typed, given as the
# argument.
SETTLED_DATE = """
const [typed] = arguments;
const field = document.querySelector('#entry-date');
const deadline = performance.now() + 20000;
while (field.value !== typed && performance.now() < deadline) {
  await new Promise((r) => setTimeout(r, 100));
}
let last = null;
let since = performance.now();
while (performance.now() - since < 1500) {
  if (field.value !== last) [last, since] = [field.value, performance.now()];
  await new Promise((r) => setTimeout(r, 100));
}
return [last, document.activeElement === field];
"""

SAVE_AND_READ_DATES = HELPERS + """
await press('Save');
await waitFor(() => !document.querySelector('[role=dialog]'));
const db = await new Promise((resolve, reject) => {
  const request = indexedDB.open('OvuLedger');
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});
const all = db.transaction('observations').objectStore('observations').getAll();
const days = await new Promise((resolve) => (all.onsuccess = () => resolve(all.result)));
db.close();
return days.map((day) => day.date).sort();
"""


def typed_keys(day, between):
    """The keys that type the day as MM/DD/YYYY, moving from part to part with `between`."""
    parts = [f"{day.month:02}", f"{day.day:02}", f"{day.year}"]
    keys = []
    for part in parts:
        if keys:
            keys.append(between)
        keys.extend(part)
    return keys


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

    def test_a_date_typed_with_the_keyboard_is_the_day_saved(self):
        session = self.session()
        window = wait_for_window(self.display.name, "Vespane")
        today = datetime.date.today()
        session.run(ACKNOWLEDGE_NOTICE)
        saved = []
        # WebKit's date field moves from part to part on the separator, Tab or the right arrow.
        for days_back, between in [(50, "slash"), (40, "Tab")]:
            with self.subTest(between=between):
                day = today - datetime.timedelta(days=days_back)
                session.run(NEW_OBSERVATION_WITH_DATE_FOCUSED)
                press(self.display.name, window, typed_keys(day, between))
                self.assertEqual(session.run(SETTLED_DATE, day.isoformat()), [day.isoformat(), True])
                saved.append(day.isoformat())
                self.assertEqual(session.run(SAVE_AND_READ_DATES), saved)

    def test_the_chart_scrolling_under_the_welcome_notice_paints_nothing_over_it(self):
        session = self.session()
        window = wait_for_window(self.display.name, "Vespane")
        notice = session.run(NOTICE_OVER_SCROLLED_CHART)
        calm = window_pixels(self.display.name, window, notice)
        self.assertGreater(session.run(REDRAW_CHART), 0)
        self.assertEqual(
            changed_pixels(calm, window_pixels(self.display.name, window, notice)),
            0,
            "the notice looks the same while the chart beneath it has just scrolled",
        )


if __name__ == "__main__":
    unittest.main(verbosity=2)
