"""Starts the real program under Xvfb against a stand-in service and checks from the outside:
the window, the embedded page, the bridge with its cookie jar, cookies.json, and a restart.

Usage: smoke_test.py <program built around tests/shell-site>"""

import json
import os
import stat
import sys
import time
import unittest

from harness import (
    USER_AGENT,
    DataHome,
    Display,
    Program,
    RecordingService,
    click_at,
    json_response,
    press,
    program_env,
    wait_for_window,
    window_facts,
)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")
SESSION_COOKIE = "session=s3cret; Max-Age=3600; Path=/; HttpOnly"


def hello(request):
    return json_response(
        {"hello": "world"},
        headers=[("Set-Cookie", SESSION_COOKIE), ("Set-Cookie", "visit=1; Path=/")],
    )


class ProgramAgainstService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.service = RecordingService(
            {("GET", "/api/hello"): hello, ("POST", "/api/report"): lambda r: (204, [], b"")}
        )
        self.home = DataHome()
        self.addCleanup(self.service.close)
        self.addCleanup(self.home.close)

    def start(self):
        return Program(PROGRAM, program_env(self.display.name, self.service.url, self.home.path))

    def run_until_report(self):
        """One start of the program up to the page's report; returns (hello, report, window)."""
        self.service.clear()
        program = self.start()
        try:
            report = self.service.wait_for(lambda r: r["path"] == "/api/report")
            self.assertIsNotNone(report, "the page's report never reached the service")
            window = window_facts(self.display.name)
        finally:
            status, err = program.stop()
        self.assertEqual((status, err), (0, ""), "the program must end cleanly when asked")
        first = self.service.wait_for(lambda r: r["path"].startswith("/api/hello"), timeout=0)
        return first, report, window

    def test_window_page_bridge_and_jar_across_a_restart(self):
        hello_request, report, window = self.run_until_report()

        self.assertEqual(window["size"], (1100, 820))
        self.assertEqual(window["minimum"], (360, 520))
        self.assertTrue(window["icon"], "the window has its 32 x 32 icon")

        # Only /api/ requests reach the service: the page itself came from the program's table,
        # and the query marks the request made by the embedded index.html; the fragment stays.
        self.assertTrue(all(r["path"].startswith("/api/") for r in self.service.requests))
        self.assertEqual(hello_request["path"], "/api/hello?from=embedded-index")
        headers = hello_request["headers"]
        self.assertEqual(headers["user-agent"], USER_AGENT)
        self.assertEqual(headers["accept"], "*/*")
        self.assertNotIn("x-fixture", headers, "headers outside the allow list are left out")
        self.assertNotIn("cookie", headers, "the page's own Cookie header is dropped")
        self.assertNotIn("origin", headers)

        seen = json.loads(report["body"])
        self.assertEqual(
            seen,
            {
                "status": 200,
                "statusText": "OK",
                "contentType": "application/json",
                "setCookieVisible": False,
                "body": {"hello": "world"},
                "starts": 1,
            },
        )
        self.assertEqual(report["headers"]["cookie"], "session=s3cret; visit=1")

        cookies_file = os.path.join(self.home.app_data, "cookies.json")
        with open(cookies_file, encoding="utf-8") as file:
            lines = file.read().split("\n")
        self.assertEqual(lines[-1], "", "every line ends with a newline")
        self.assertEqual(len(lines), 2, "only the persistent cookie is written")
        cookie = json.loads(lines[0])
        self.assertEqual(cookie["raw_cookie"], "session=s3cret; HttpOnly; Path=/; Max-Age=3600")
        self.assertEqual(cookie["path"], ["/", True])
        self.assertEqual(cookie["domain"], {"HostOnly": "127.0.0.1"})
        self.assertRegex(cookie["expires"]["AtUtc"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        self.assertEqual(stat.S_IMODE(os.stat(cookies_file).st_mode), 0o600)

        # The next start sends the saved session cookie from its first request on, the session
        # cookie is gone, and the page's IndexedDB data is still there.
        hello_again, report_again, _ = self.run_until_report()
        self.assertEqual(hello_again["headers"].get("cookie"), "session=s3cret")
        self.assertEqual(json.loads(report_again["body"])["starts"], 2)

    def test_unreachable_service_leaves_the_page_running(self):
        self.service.close()
        program = Program(
            PROGRAM, program_env(self.display.name, "http://127.0.0.1:9", self.home.path)
        )
        try:
            self.assertTrue(window_facts(self.display.name)["found"])
        finally:
            status, _ = program.stop()
        self.assertEqual(status, 0)
        self.assertFalse(os.path.exists(os.path.join(self.home.app_data, "cookies.json")))

    def test_downloads_print_and_file_input_open_native_dialogs(self):
        downloads = os.path.join(self.home.path, "Downloads")
        os.makedirs(downloads)
        program = self.start()
        self.addCleanup(program.stop)
        self.assertIsNotNone(self.service.wait_for(lambda r: r["path"] == "/api/report"))
        window = wait_for_window(self.display.name, "^Vespane$")

        click_at(self.display.name, window, 100, 320)  # the page's download button
        save = wait_for_window(self.display.name, "^Save File$")
        self.assertIsNotNone(save, "a download opens the save dialog")
        press(self.display.name, save, ["Return"])  # accepts the proposed name and folder
        saved = os.path.join(downloads, "creighton-chart-2025-01-05.csv")
        for _ in range(100):
            if os.path.exists(saved) and os.path.getsize(saved) > 0:
                break
            time.sleep(0.1)
        with open(saved, encoding="utf-8") as file:
            self.assertEqual(file.read(), "date,code\n2025-01-05,10KL\n")

        for name, y, title in [("print()", 380, "^Print$"), ("file input", 440, "^(Select|Open) Files?$")]:
            with self.subTest(name):
                click_at(self.display.name, window, 100, y)
                dialog = wait_for_window(self.display.name, title)
                self.assertIsNotNone(dialog, f"{name} opens the native dialog")
                press(self.display.name, dialog, ["Escape"])

    def test_fatal_start_up_problems_print_the_fixed_text(self):
        cases = [
            ("no display", program_env(None, self.service.url, self.home.path)),
            (
                "plain http to a remote service",
                program_env(self.display.name, "http://example.com", self.home.path),
            ),
        ]
        for name, env in cases:
            with self.subTest(name):
                program = Program(PROGRAM, env)
                _, err = program.process.communicate(timeout=60)
                self.assertNotEqual(program.process.returncode, 0)
                self.assertEqual(err.strip().splitlines()[-1], "error while running Vespane")


if __name__ == "__main__":
    unittest.main(verbosity=2)
