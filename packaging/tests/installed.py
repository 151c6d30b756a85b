"""What the package tests share: the test packages of one version, extracted into a throwaway
root, and the packaged service started there from the command line its systemd unit holds."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "desktop", "tests", "window"))

UNIT = "lib/systemd/system/vespane-server.service"


class Packages:
    """The packages of one version made by make-test-packages.sh (its current/ or next/)."""

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        with open(os.path.join(self.folder, "build-settings"), encoding="utf-8") as file:
            settings = dict(line.rstrip("\n").split("=", 1) for line in file)
        self.version = settings["version"]
        self.debs = {
            name: os.path.join(self.folder, f"{name}_{self.version}_amd64.deb")
            for name in ("vespane", "vespane-server")
        }


class Root:
    """A throwaway root with the packages' files in it, as dpkg would lay them out."""

    def __init__(self, packages):
        self.path = tempfile.mkdtemp(prefix="vespane-root-")
        for deb in packages.debs.values():
            subprocess.run(["dpkg-deb", "-x", deb, self.path], check=True)

    def __call__(self, path):
        """The place of an absolute path of the installed system inside this root."""
        return os.path.join(self.path, path.lstrip("/"))

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def read_unit(path):
    """The [Service] settings of a unit file, each name with the list of its values."""
    settings, section = {}, None
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Service]" and "=" in line and not line.startswith("#"):
                name, value = line.split("=", 1)
                settings.setdefault(name, []).append(value)
    return settings


def read_environment_file(path):
    with open(path, encoding="utf-8") as file:
        lines = [line.strip() for line in file]
    return dict(line.split("=", 1) for line in lines if line and not line.startswith("#"))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class UnitService:
    """The packaged service, started as its systemd unit starts it: the unit's Environment=
    lines, then its EnvironmentFile=, then ExecStart=, with the installed paths taken from the
    root and the state directory a fresh folder. Only the address is changed, as an admin would
    in the environment file, to a free loopback port."""

    def __init__(self, root):
        unit = read_unit(root(UNIT))
        self.state_dir = tempfile.mkdtemp(prefix="vespane-state-")
        env = {"PATH": "/usr/bin:/bin"}
        for assignment in unit["Environment"]:
            name, value = assignment.split("=", 1)
            env[name] = value
        for path in unit["EnvironmentFile"]:
            env.update(read_environment_file(root(path.lstrip("-"))))
        self.unit_env = dict(env)
        assert env["VESPANE_DATA_DIR"] == "/var/lib/" + unit["StateDirectory"][0]
        env["VESPANE_DATA_DIR"] = self.state_dir
        env["VESPANE_WEB_ROOT"] = root(env["VESPANE_WEB_ROOT"])
        self.url = f"http://127.0.0.1:{free_port()}"
        env["VESPANE_LISTEN"] = self.url.removeprefix("http://")
        env["VESPANE_PUBLIC_URL"] = self.url
        self.updates_dir = os.path.join(self.state_dir, "updates")
        command = unit["ExecStart"][0].split()
        self.process = subprocess.Popen(
            [root(command[0]), *command[1:]],
            env=env,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
        )
        self.log = []
        self._log_reader = threading.Thread(target=self._read_log, daemon=True)
        self._log_reader.start()
        self._wait_until_it_answers()

    def _read_log(self):
        for line in self.process.stdout:
            self.log.append(line.rstrip("\n"))

    def _wait_until_it_answers(self, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.get("/")
                return
            except (urllib.error.URLError, ConnectionError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("the service did not start: " + "\n".join(self.log))
                time.sleep(0.1)

    def get(self, path):
        """(status, content type, body) of a GET; error statuses are answers too."""
        try:
            with urllib.request.urlopen(self.url + path, timeout=10) as answer:
                return answer.status, answer.headers["Content-Type"], answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers["Content-Type"], error.read()

    def requests_logged(self, path):
        return sum(1 for line in self.log if f" {path} " in line)

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log_reader.join()
        self.process.stdout.close()
        shutil.rmtree(self.state_dir, ignore_errors=True)
