"""Figures of the desktop program, each a median of 5 runs under Xvfb with a baseline measured
in the same run: MiniBrowser (WebKitGTK's own minimal browser) serving the same pages over
loopback HTTP for start-up and memory, and curl sending the same requests for the bridge."""

import functools
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "window"))
from harness import DataHome, Display, RecordingService, json_response, program_env  # noqa: E402
from webdriver import Session  # noqa: E402

RUNS = int(os.environ.get("VESPANE_BENCH_RUNS", "5"))
REQUESTS = 1000
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
PUBLISHED = {"load": 0.745, "memory": 404.0, "size": 2.9}


def tree_rss_kib(root_pid):
    """Resident memory of a process and all its descendants, in KiB."""
    children = {}
    rss = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/status") as status:
                line = next((l for l in status if l.startswith("VmRSS:")), "VmRSS: 0 kB")
        except (OSError, StopIteration):
            continue
        children.setdefault(parent, []).append(int(entry))
        rss[int(entry)] = int(line.split()[1])
    total, stack = 0, [root_pid]
    while stack:
        pid = stack.pop()
        total += rss.get(pid, 0)
        stack.extend(children.get(pid, []))
    return total


class PeakSampler:
    """Samples the tree's resident memory every 20 ms until stopped."""

    def __init__(self, root_pid):
        self.peak = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, args=(root_pid,), daemon=True)
        self._thread.start()

    def _run(self, root_pid):
        while not self._stop.is_set():
            self.peak = max(self.peak, tree_rss_kib(root_pid))
            time.sleep(0.02)

    def stop(self):
        self._stop.set()
        self._thread.join()
        return self.peak / 1024


def one_start(program, env, page=None, settle=3.0, args=()):
    """Seconds from exec to the load event, and the tree's peak memory in MiB once settled."""
    began = time.time()
    session = Session(program, env, args)
    try:
        if page:
            session.go(page)
        while session.run("return document.readyState;") != "complete":
            time.sleep(0.02)
        load_end = session.run("return performance.timing.loadEventEnd;") / 1000
        root = [p for p in os.listdir("/proc") if p.isdigit() and _is_child(p, session.driver.pid)]
        sampler = PeakSampler(int(root[0]))
        time.sleep(settle)
        peak = sampler.stop()
    finally:
        session.close()
    return load_end - began, peak


def _is_child(pid, parent):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1]) == parent
    except OSError:
        return False


def serve_folder(folder):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    handler.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stripped_size_mib(program):
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "vespane")
        shutil.copy(program, copy)
        subprocess.run(["strip", copy], check=True)
        return os.path.getsize(copy) / 2**20


def bridge_runs(fixture, display, service):
    """Per-request milliseconds through the bridge and with curl, one pair per run."""
    curl_args = ["-o", "/dev/null", f"{service.url}/api/ping"] * REQUESTS
    pairs = []
    for _ in range(RUNS):
        home = DataHome()
        env = program_env(display, service.url, home.path, {"VESPANE_ALLOW_AUTOMATION": "1"})
        session = Session(fixture, env)
        try:
            bridge_ms = session.run(
                f"const t = performance.now(); for (let i = 0; i < {REQUESTS}; i++)"
                " { await (await fetch('/api/ping')).text(); } return performance.now() - t;"
            )
        finally:
            session.close()
            home.close()
        began = time.perf_counter()
        subprocess.run(["curl", "-s", *curl_args], check=True)
        curl_ms = (time.perf_counter() - began) * 1000
        pairs.append((bridge_ms / REQUESTS, curl_ms / REQUESTS))
    return pairs


def median(values):
    return statistics.median(values)


def main(program, fixture, pages):
    display = Display()
    try:
        loads, peaks, base_loads, base_peaks = [], [], [], []
        site = serve_folder(os.path.abspath(pages))
        base_url = f"http://127.0.0.1:{site.server_address[1]}/index.html"
        for _ in range(RUNS):
            home = DataHome()
            env = program_env(display.name, "http://127.0.0.1:9", home.path,
                              {"VESPANE_ALLOW_AUTOMATION": "1"})
            load, peak = one_start(program, env)
            loads.append(load)
            peaks.append(peak)
            load, peak = one_start(MINIBROWSER, env, page=base_url, args=["--automation"])
            base_loads.append(load)
            base_peaks.append(peak)
            home.close()
        site.shutdown()

        service = RecordingService({("GET", "/api/ping"): lambda r: json_response({"ok": True})})
        pairs = bridge_runs(fixture, display.name, service)
        service.close()
        size = stripped_size_mib(program)
    finally:
        display.close()

    load, base_load = median(loads), median(base_loads)
    peak, base_peak = median(peaks), median(base_peaks)
    bridge = median(b for b, _ in pairs)
    curl = median(c for _, c in pairs)
    print(f"exec to load event: median {load:.3f} s (MiniBrowser on the same pages {base_load:.3f} s,"
          f" ratio {load / base_load:.2f}; published {PUBLISHED['load']} s, ratio"
          f" {load / PUBLISHED['load']:.2f})")
    print(f"peak resident memory of the process tree: median {peak:.0f} MiB (MiniBrowser"
          f" {base_peak:.0f} MiB, ratio {peak / base_peak:.2f}; published {PUBLISHED['memory']:.0f}"
          f" MB, ratio {peak * 1.048576 / PUBLISHED['memory']:.2f})")
    print(f"stripped binary with its embedded pages: {size:.2f} MiB (published"
          f" {PUBLISHED['size']} MB, ratio {size * 1.048576 / PUBLISHED['size']:.2f})")
    print(f"bridge: median {bridge:.3f} ms per request, curl {curl:.3f} ms per request, overhead"
          f" {bridge - curl:.3f} ms per request (ratio {bridge / curl:.2f})")


if __name__ == "__main__":
    main(*sys.argv[1:4])
