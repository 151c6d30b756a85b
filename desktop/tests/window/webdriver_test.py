"""End-to-end flows inside the real program, driven through WebKitWebDriver: the command
bridge, bridged fetch as the pages see it, the navigation rules and the secure context.

Usage: webdriver_test.py <program built around tests/shell-site>"""

import os
import select
import socket
import sys
import threading
import time
import unittest

from harness import DataHome, Display, RecordingService, json_response, program_env
from webdriver import Session

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.environ.get("VESPANE_TEST_PROGRAM")
START_PAGE = "vespane://localhost/index.html"


def echo(request):
    return json_response({"method": request["method"], "body": request["body"]})


# Set once the program closed the connection of a request to /api/hang.
HANG_LEFT = threading.Event()


def hang_until_the_client_leaves(request):
    """Answers nothing until the client closes the connection (or 30 s pass)."""
    connection = request["connection"]
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        readable, _, _ = select.select([connection], [], [], 0.2)
        if readable and connection.recv(1, socket.MSG_PEEK) == b"":
            HANG_LEFT.set()
            break
    return 200, [], b"late"


ROUTES = {
    ("GET", "/api/hang"): hang_until_the_client_leaves,
    ("GET", "/api/hello"): lambda r: json_response({"hello": "world"}),
    ("GET", "/api/teapot"): lambda r: (418, [("Content-Type", "text/plain")], b"short and stout"),
    ("GET", "/api/odd"): lambda r: (499, [], b"odd"),
    ("DELETE", "/api/nothing"): lambda r: (204, [], b""),
    ("GET", "/api/latin1"): lambda r: (
        200,
        [("Content-Type", "text/plain; charset=ISO-8859-1")],
        "caf\u00e9 cr\u00e8me".encode("latin-1"),
    ),
    ("POST", "/api/echo"): echo,
    ("PUT", "/api/echo"): echo,
}


class PagesInTheProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        cls.service = RecordingService(ROUTES)
        cls.home = DataHome()
        env = program_env(
            cls.display.name, cls.service.url, cls.home.path, {"VESPANE_ALLOW_AUTOMATION": "1"}
        )
        cls.session = Session(PROGRAM, env)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.service.close()
        cls.display.close()
        cls.home.close()

    def setUp(self):
        self.session.go(START_PAGE)

    def run_js(self, script):
        return self.session.run(script)


    def test_command_bridge_offers_only_api_proxy(self):
        cases = [
            ("the bridge's members", "return Object.keys(window.__VESPANE__);", ["invoke", "cancel"]),
            (
                "another command",
                "return window.__VESPANE__.invoke('plugin:dialog|open', {}).catch(String);",
                "Error: unknown command: plugin:dialog|open",
            ),
            (
                "a path outside /api/",
                "return window.__VESPANE__.invoke('api_proxy',"
                " {method: 'GET', path: '/apix', headers: {}, body: null}).catch(String);",
                "Error: refusing to proxy non-/api path: /apix",
            ),
            (
                "a bad method",
                "return window.__VESPANE__.invoke('api_proxy',"
                " {method: 'GE T', path: '/api/hello', headers: {}, body: null}).catch(String);",
                "Error: bad method: invalid HTTP method",
            ),
        ]
        for name, script, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_js(script), expected)

    def test_bridged_fetch_answers_as_the_network_would(self):
        read = "return [r.status, r.statusText, await r.text()];"
        cases = [
            ("registered reason phrase", "const r = await fetch('/api/teapot');" + read,
             [418, "I'm a teapot", "short and stout"]),
            ("no reason phrase", "const r = await fetch('/api/odd');" + read, [499, "", "odd"]),
            ("bodiless status", "const r = await fetch('/api/nothing', {method: 'DELETE'});" + read,
             [204, "No Content", ""]),
            ("declared charset", "const r = await fetch('/api/latin1');" + read,
             [200, "OK", "caf\u00e9 cr\u00e8me"]),
            ("empty POST body", "const r = await fetch('/api/echo', {method: 'POST'});"
             "return await r.json();", {"method": "POST", "body": None}),
            ("PUT body", "const r = await fetch('/api/echo', {method: 'PUT', body: 'x=1'});"
             "return await r.json();", {"method": "PUT", "body": "x=1"}),
            ("/api without slash stays local", "const r = await fetch('/api'); return r.status;", 404),
            ("aborted request", "const c = new AbortController(); const p = fetch('/api/hello',"
             " {signal: c.signal}); c.abort(); return await p.catch((e) => e.name);", "AbortError"),
        ]
        for name, script, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.run_js(script), expected)
        self.assertFalse(any(r["path"] == "/api" for r in self.service.requests))

    def test_a_request_the_page_aborts_ends_in_the_program_too(self):
        HANG_LEFT.clear()
        result = self.run_js(
            "const c = new AbortController(); const p = fetch('/api/hang', {signal: c.signal});"
            " await new Promise((r) => setTimeout(r, 500)); c.abort();"
            " return await p.catch((e) => e.name);"
        )
        self.assertEqual(result, "AbortError")
        self.assertTrue(HANG_LEFT.wait(10), "the program closed the aborted request's connection")

    def test_view_never_leaves_the_asset_origin(self):
        cases = [
            ("script navigation", "location.href = 'https://example.org/';"),
            ("new window", "window.open('https://example.org/', '_blank');"),
            ("outside frame", "const f = document.createElement('iframe');"
             " f.src = 'https://example.org/'; document.body.append(f);"),
        ]
        for name, script in cases:
            with self.subTest(name):
                self.run_js(script + " await new Promise((r) => setTimeout(r, 500));")
                self.assertEqual(self.session.url(), START_PAGE)
                self.assertEqual(len(self.session.command("GET", "/window/handles")), 1)
                frames = self.run_js(
                    "return [...document.querySelectorAll('iframe')]"
                    ".map((f) => { try { return f.contentWindow.location.href; }"
                    " catch (e) { return 'cross-origin'; } });"
                )
                self.assertNotIn("https://example.org/", frames)

    def test_pages_get_a_secure_context_with_storage(self):
        result = self.run_js(
            "const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('x'));"
            "localStorage.setItem('k', 'v');"
            "return [isSecureContext, new Uint8Array(digest).length, localStorage.getItem('k'),"
            " typeof indexedDB.open];"
        )
        self.assertEqual(result, [True, 32, "v", "function"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
