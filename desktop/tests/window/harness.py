"""What the window tests share: a stand-in service on a loopback port that records every
request, a private Xvfb display, and the program started against both with a fresh data folder."""

import http.server
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time

USER_AGENT = "Vespane-Desktop/2.4.4"


class RecordingService:
    """A small HTTP service. `routes` maps (method, path without query) to a function of the
    recorded request that returns (status, headers, body bytes). The request's "connection" is
    its socket, for routes that watch the client."""

    def __init__(self, routes):
        self.requests = []
        self.routes = routes
        self._changed = threading.Condition()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"
            wbufsize = 1 << 16  # one write per answer: no Nagle stall between headers and body

            def log_message(self, *args):
                pass

            def _answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                request = {
                    "method": self.command,
                    "path": self.path,
                    "headers": {k.lower(): v for k, v in self.headers.items()},
                    "body": self.rfile.read(length).decode("utf-8") if length else None,
                    "connection": self.connection,
                }
                route = service.routes.get((self.command, self.path.split("?")[0]))
                status, headers, body = route(request) if route else (404, [], b"")
                self.send_response(status)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                with service._changed:
                    service.requests.append(request)
                    service._changed.notify_all()

            do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = _answer

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}"
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def wait_for(self, predicate, timeout=60):
        """The first recorded request for which predicate holds, waiting up to timeout."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                found = next((r for r in self.requests if predicate(r)), None)
                left = deadline - time.monotonic()
                if found or left <= 0:
                    return found
                self._changed.wait(left)

    def clear(self):
        with self._changed:
            self.requests.clear()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


class Display:
    """A private Xvfb server on a free display number."""

    def __init__(self, size="1400x1000x24"):
        read_end, write_end = os.pipe()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=[write_end],
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.name = ":" + pipe.readline().strip()

    def close(self):
        self._process.terminate()
        self._process.wait()


def program_env(display, service_url, data_home, extra=None):
    """The environment the program starts with: no session bus, so nothing outlives it."""
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": data_home,
        "XDG_DATA_HOME": os.path.join(data_home, "data"),
        "XDG_CACHE_HOME": os.path.join(data_home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(data_home, "config"),
        "XDG_RUNTIME_DIR": data_home,
        "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        "NO_AT_BRIDGE": "1",
        "GIO_USE_VFS": "local",
        "ASAN_OPTIONS": "detect_leaks=0",
    }
    if display:
        env["DISPLAY"] = display
    if service_url:
        env["VESPANE_SERVICE_URL"] = service_url
    env.update(extra or {})
    return env


class Program:
    """The program under test, started with its own environment."""

    def __init__(self, binary, env, args=()):
        self.process = subprocess.Popen(
            [binary, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True
        )

    def stop(self, timeout=30):
        """Asks the program to close as the window's close does; returns (status, stderr)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            _, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
            raise AssertionError("the program did not end after SIGTERM: " + err)
        return self.process.returncode, err


def window_facts(display, title="Vespane", timeout=30):
    """Width, height and minimum size of the window with that title, from the X server."""
    deadline = time.monotonic() + timeout
    while True:
        info = subprocess.run(
            ["xwininfo", "-display", display, "-name", title], capture_output=True, text=True
        )
        if info.returncode == 0 or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    hints = subprocess.run(
        ["xprop", "-display", display, "-name", title, "WM_NORMAL_HINTS", "_NET_WM_ICON"],
        capture_output=True,
        text=True,
    )
    width = re.search(r"Width: (\d+)", info.stdout)
    height = re.search(r"Height: (\d+)", info.stdout)
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints.stdout)
    return {
        "found": info.returncode == 0,
        "size": (int(width[1]), int(height[1])) if width and height else None,
        "minimum": (int(minimum[1]), int(minimum[2])) if minimum else None,
        "icon": "Icon (32 x 32)" in hints.stdout,
    }


def json_response(value, status=200, headers=()):
    return status, [("Content-Type", "application/json"), *headers], json.dumps(value).encode()


class DataHome:
    """A fresh home and data folder for one test."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="vespane-window-test-")
        self.app_data = os.path.join(self.path, "data", "com.vespane.desktop")

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def find_windows(display, name_pattern):
    """The ids of the shown windows whose titles match the pattern. A window is named before it
    is mapped, and keys typed into it before then are lost."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", name_pattern],
        env={"DISPLAY": display},
        capture_output=True,
        text=True,
    )
    return found.stdout.split()


def wait_for_window(display, name_pattern, timeout=20):
    """The id of a window whose title matches the pattern, or None after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        found = find_windows(display, name_pattern)
        if found or time.monotonic() >= deadline:
            return found[0] if found else None
        time.sleep(0.2)


def wait_until_gone(display, name_pattern, timeout=10):
    """True once no window's title matches the pattern; False if one still does after timeout."""
    deadline = time.monotonic() + timeout
    while find_windows(display, name_pattern):
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.1)
    return True


def click_at(display, window, x, y):
    """Clicks the window at a point of its inside, as the user would."""
    subprocess.run(
        ["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
        env={"DISPLAY": display},
        check=True,
    )


def press(display, window, keys, attempts=50):
    """Focuses the window and types the keys there, as the user would. A window found by its
    title may not be mapped yet, so focusing is tried again for a while."""
    for _ in range(attempts):
        done = subprocess.run(
            ["xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", *keys],
            env={"DISPLAY": display},
            capture_output=True,
        )
        if done.returncode == 0:
            return
        time.sleep(0.2)
    raise AssertionError(f"cannot type into window {window}: {done.stderr.decode()}")


def window_pixels(display, window, area):
    """The raw pixels of an area (x, y, width, height) of the window as the X server shows it,
    read from an `xwd` dump: what the user sees, whatever drew it."""
    dump = subprocess.run(
        ["xwd", "-silent", "-id", window],
        env={"DISPLAY": display},
        capture_output=True,
        check=True,
    ).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, bits_per_pixel, bytes_per_line, colours = header[0], header[11], header[12], header[19]
    pixels = dump[header_size + 12 * colours :]
    x, y, width, height = area
    size = bits_per_pixel // 8
    rows = (pixels[(y + row) * bytes_per_line :][x * size : (x + width) * size] for row in range(height))
    return b"".join(rows)


def changed_pixels(before, after, tolerance=16):
    """How many pixels of two equal areas from `window_pixels` differ by more than `tolerance` in
    some channel: blending a translucent layer may round a channel by one between two paints of
    the same scene, which no one sees."""
    return sum(
        1
        for at in range(0, len(before), 4)
        if any(abs(a - b) > tolerance for a, b in zip(before[at : at + 4], after[at : at + 4]))
    )
