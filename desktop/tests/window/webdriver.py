"""A small W3C WebDriver client for WebKitWebDriver driving the program itself."""

import json
import socket
import subprocess
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class WebDriverError(Exception):
    pass


class Session:
    """One WebDriver session in the program started by WebKitWebDriver with `env`."""

    def __init__(self, program, env, args=()):
        self.port = free_port()
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}"],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.base = f"http://127.0.0.1:{self.port}"
        self._wait_until_ready()
        capabilities = {"webkitgtk:browserOptions": {"binary": program, "args": list(args)}}
        answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.id = answer["sessionId"]
        self.command("POST", "/timeouts", {"script": 600_000})

    def _wait_until_ready(self, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                self._call("GET", "/status")
                return
            except (urllib.error.URLError, ConnectionError):
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start")

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode()) from None

    def command(self, method, path, body=None):
        return self._call(method, f"/session/{self.id}{path}", body)

    def go(self, url):
        self.command("POST", "/url", {"url": url})

    def url(self):
        return self.command("GET", "/url")

    def find(self, selector):
        """The WebDriver id of the first element matching the CSS selector."""
        found = self.command("POST", "/element", {"using": "css selector", "value": selector})
        return next(iter(found.values()))

    def run(self, script, *args):
        """Runs an async function body; its resolved value comes back."""
        wrapped = (
            "const done = arguments[arguments.length - 1];"
            f"(async () => {{ {script} }})().then(done, (e) => done({{ error: String(e) }}));"
        )
        return self.command("POST", "/execute/async", {"script": wrapped, "args": list(args)})

    def close(self):
        if self.driver.poll() is not None:
            return
        try:
            self._call("DELETE", f"/session/{self.id}")
        finally:
            self.driver.terminate()
            self.driver.wait()
