"""Figures of the desktop program, each a median of 5 runs under Xvfb with a baseline measured
in the same run: for start-up, the same shell around the tests' one-page site (the cost of the
web engine itself); for memory, MiniBrowser (WebKitGTK's own minimal browser) showing the same
pages over loopback HTTP; for the bridge, curl sending the same requests.

Start-up is timed from the program's exec (its start time in /proc) to the page's load event,
so WebKitWebDriver's own start is not counted. A user's usual start is warm: each program keeps
its data folder across the runs, and its first (cold) start is reported on its own."""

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


def started_at(pid):
    """When the process was exec'd, in seconds since the epoch (to a clock tick)."""
    with open(f"/proc/{pid}/stat") as stat:
        ticks = int(stat.read().rsplit(")", 1)[1].split()[19])
    with open("/proc/uptime") as uptime:
        since_boot = float(uptime.read().split()[0])
    return time.time() - since_boot + ticks / os.sysconf("SC_CLK_TCK")


OPEN_CHART = "location.hash = '#/chart'; await new Promise((r) => setTimeout(r, 1000)); return 1;"


def one_start(program, env, page=None, settle=3.0, args=(), chart=False):
    """Seconds from the program's exec to the load event, and the tree's peak memory in MiB
    from then until `settle` seconds later, with the chart opened first when `chart` is set."""
    session = Session(program, env, args)
    try:
        root = int(next(p for p in os.listdir("/proc") if _is_child(p, session.driver.pid)))
        if page:
            session.go(page)
        while session.run("return document.readyState;") != "complete":
            time.sleep(0.02)
        load_end = session.run("return performance.timing.loadEventEnd;") / 1000
        sampler = PeakSampler(root)  # sampling /proc during the start-up would slow it down
        if chart:
            session.run(OPEN_CHART)
        time.sleep(settle)
        peak = sampler.stop()
        began = started_at(root)
    finally:
        session.close()
    return load_end - began, peak


def _is_child(pid, parent):
    if not pid.isdigit():
        return False
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1]) == parent
    except OSError:
        return False


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_folder(folder):
    handler = functools.partial(QuietHandler, directory=folder)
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


def automation_env(display, home):
    return program_env(display, "http://127.0.0.1:9", home.path, {"VESPANE_ALLOW_AUTOMATION": "1"})


def main(program, fixture, pages):
    display = Display()
    homes = {name: DataHome() for name in ("program", "fixture", "minibrowser")}
    try:
        site = serve_folder(os.path.abspath(pages))
        base_url = f"http://127.0.0.1:{site.server_address[1]}/index.html"
        env = {name: automation_env(display.name, home) for name, home in homes.items()}
        cold_load, _ = one_start(program, env["program"])
        cold_base, _ = one_start(fixture, env["fixture"])
        one_start(MINIBROWSER, env["minibrowser"], page=base_url, args=["--automation"])
        loads, peaks, base_loads, base_peaks = [], [], [], []
        for _ in range(RUNS):
            load, peak = one_start(program, env["program"], chart=True)
            loads.append(load)
            peaks.append(peak)
            base_loads.append(one_start(fixture, env["fixture"])[0])
            _, peak = one_start(
                MINIBROWSER, env["minibrowser"], page=base_url, args=["--automation"], chart=True
            )
            base_peaks.append(peak)
        site.shutdown()

        service = RecordingService({("GET", "/api/ping"): lambda r: json_response({"ok": True})})
        pairs = bridge_runs(fixture, display.name, service)
        service.close()
        size = stripped_size_mib(program)
    finally:
        display.close()
        for home in homes.values():
            home.close()

    load, base_load = median(loads), median(base_loads)
    peak, base_peak = median(peaks), median(base_peaks)
    bridge = median(b for b, _ in pairs)
    curl = median(c for _, c in pairs)
    print(f"exec to load event, warm: median {load:.3f} s (the shell around a one-page site"
          f" {base_load:.3f} s, ratio {load / base_load:.2f}; published {PUBLISHED['load']} s, ratio"
          f" {load / PUBLISHED['load']:.2f})")
    print(f"exec to load event, first start on a new data folder: {cold_load:.3f} s (one-page site"
          f" {cold_base:.3f} s)")
    print(f"peak resident memory of the process tree with the chart open: median {peak:.0f} MiB (MiniBrowser"
          f" {base_peak:.0f} MiB, ratio {peak / base_peak:.2f}; published {PUBLISHED['memory']:.0f}"
          f" MB, ratio {peak * 1.048576 / PUBLISHED['memory']:.2f})")
    print(f"stripped binary with its embedded pages: {size:.2f} MiB (published"
          f" {PUBLISHED['size']} MB, ratio {size * 1.048576 / PUBLISHED['size']:.2f})")
    print(f"bridge: median {bridge:.3f} ms per request, curl {curl:.3f} ms per request, overhead"
          f" {bridge - curl:.3f} ms per request (ratio {bridge / curl:.2f})")


if __name__ == "__main__":
    main(*sys.argv[1:4])
