"""The update task inside the real program under Xvfb: a stand-in service offers a newer version
signed at test time with the key the program was built to trust; the user answers the native
dialogs with the keyboard; the program replaces its own file and starts the new one.

Usage: update_test.py <program trusting the test key> <newer program> <secret key> <minisign>"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

from harness import (
    USER_AGENT,
    DataHome,
    Display,
    Program,
    RecordingService,
    json_response,
    press,
    program_env,
    wait_for_window,
    wait_until_gone,
)

if len(sys.argv) >= 5:
    PROGRAM, PAYLOAD, SECRET_KEY, MINISIGN = sys.argv[1:5]
    del sys.argv[1:5]

MANIFEST_PATH = "/updates/linux-x86_64/latest.json"
FILE_NAME = "vespane-2.5.0-linux-x86_64"
DOWNLOAD_PATH = "/files/" + FILE_NAME
OLDER_FILE_NAME = "vespane-2.0.0-linux-x86_64"
OFFER = "^Update available$"
DONE = "^Update complete$"


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def sign(path, version, name):
    """The minisign signature of the file, made with the test's secret key, vouching for the
    version and file name as releases do."""
    signature = path + ".minisig"
    comment = f"version:{version} file:{name}"
    subprocess.run(
        [MINISIGN, "-S", "-s", SECRET_KEY, "-m", path, "-x", signature, "-t", comment],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        check=True,
    )
    with open(signature, encoding="utf-8") as file:
        return file.read()


class UpdateInTheWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display()
        cls.folder = tempfile.mkdtemp(prefix="vespane-update-test-")
        cls.payload = read_bytes(PAYLOAD)
        payload_copy = os.path.join(cls.folder, FILE_NAME)
        shutil.copy(PAYLOAD, payload_copy)
        cls.signature = sign(payload_copy, "2.5.0", FILE_NAME)
        # A genuinely signed older build, and a signed pre-release.
        cls.older_signature = sign(payload_copy, "2.0.0", OLDER_FILE_NAME)
        cls.prerelease_signature = sign(payload_copy, "2.4.5-rc.1", FILE_NAME)

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.manifest = (404, [], b"")
        self.download = self.payload
        self.service = RecordingService(
            {
                ("GET", MANIFEST_PATH): lambda r: self.manifest,
                ("GET", DOWNLOAD_PATH): lambda r: (
                    200,
                    [("Content-Type", "application/octet-stream")],
                    self.download,
                ),
            }
        )
        self.home = DataHome()
        self.addCleanup(self.service.close)
        self.addCleanup(self.home.close)
        # The program replaces its own file, so every test runs a copy of its own.
        self.installed = os.path.join(self.home.path, "bin", "vespane")
        os.makedirs(os.path.dirname(self.installed))
        shutil.copy(PROGRAM, self.installed)
        self.original = read_bytes(self.installed)
        self.report = os.path.join(self.home.path, "restarted-with")

    def offer(self, version, signature=None, name=FILE_NAME):
        url = self.service.url + "/files/" + name
        self.manifest = json_response(
            {
                "version": version,
                "notes": "Fixes.",
                "pub_date": "2026-12-01T00:00:00Z",
                "platforms": {
                    "linux-x86_64": {"url": url, "signature": signature or self.signature}
                },
            }
        )

    def start(self):
        env = program_env(
            self.display.name,
            self.service.url,
            self.home.path,
            {"VESPANE_TEST_RESTART_REPORT": self.report},
        )
        program = Program(self.installed, env, args=["--from-the-test"])
        self.addCleanup(program.stop)
        return program

    def wait_for_request(self, path, timeout=60):
        return self.service.wait_for(lambda r: r["path"] == path, timeout=timeout)

    def test_install_replaces_the_program_and_starts_the_new_one(self):
        self.offer("2.5.0")
        program = self.start()
        offer = wait_for_window(self.display.name, OFFER, timeout=60)
        self.assertIsNotNone(offer, "a newer version is offered")
        manifest_request = self.wait_for_request(MANIFEST_PATH, timeout=0)
        self.assertEqual(manifest_request["headers"]["accept"], "application/json")
        self.assertEqual(manifest_request["headers"]["user-agent"], USER_AGENT)

        press(self.display.name, offer, ["Return"])  # "Install" is the default button
        done = wait_for_window(self.display.name, DONE, timeout=60)
        self.assertIsNotNone(done, "the installed update is announced")
        download = self.wait_for_request(DOWNLOAD_PATH, timeout=0)
        self.assertEqual(download["headers"]["accept"], "application/octet-stream")
        self.assertNotIn("cookie", download["headers"])
        self.assertEqual(read_bytes(self.installed), self.payload)
        self.assertTrue(os.stat(self.installed).st_mode & stat.S_IXUSR)
        self.assertEqual(os.listdir(os.path.dirname(self.installed)), ["vespane"])

        press(self.display.name, done, ["Return"])
        _, err = program.process.communicate(timeout=60)
        self.assertEqual(program.process.returncode, 0, err)
        with open(self.report, encoding="utf-8") as file:
            started = file.read().splitlines()
        self.assertEqual(started, [self.installed, "--from-the-test"])

    def test_declining_installs_nothing_and_the_next_start_offers_again(self):
        self.offer("2.5.0")
        for answer in (["shift+Tab", "Return"], ["Escape"]):  # "Later", then closing the box
            with self.subTest(answer=answer[0]):
                self.service.clear()
                program = self.start()
                try:
                    offer = wait_for_window(self.display.name, OFFER, timeout=60)
                    self.assertIsNotNone(offer, "every start offers the newest version")
                    press(self.display.name, offer, answer)
                    self.assertTrue(wait_until_gone(self.display.name, OFFER))
                    time.sleep(1)  # time enough for a download to begin, were one started
                    self.assertIsNone(self.wait_for_request(DOWNLOAD_PATH, timeout=0))
                    self.assertIsNone(program.process.poll(), "the program keeps running")
                finally:
                    self.assertEqual(program.stop(), (0, ""))
                self.assertEqual(read_bytes(self.installed), self.original)

    def test_a_download_that_does_not_match_its_signature_is_not_installed(self):
        self.offer("2.5.0")
        self.download = self.payload + b"\0"
        program = self.start()
        offer = wait_for_window(self.display.name, OFFER, timeout=60)
        self.assertIsNotNone(offer)
        press(self.display.name, offer, ["Return"])
        self.assertIsNotNone(self.wait_for_request(DOWNLOAD_PATH))
        self.assertIsNone(wait_for_window(self.display.name, DONE, timeout=3))
        self.assertTrue(wait_until_gone(self.display.name, OFFER, timeout=0))
        self.assertEqual(read_bytes(self.installed), self.original)
        self.assertEqual(os.listdir(os.path.dirname(self.installed)), ["vespane"])
        self.assertIsNotNone(wait_for_window(self.display.name, "^Vespane$", timeout=5))
        self.assertEqual(program.stop(), (0, ""))
        self.assertFalse(os.path.exists(self.report))

    def test_no_offer_without_a_newer_version(self):
        cases = [  # an answer of the service, or the version a manifest offers
            ("no manifest", (404, [], b"")),
            ("not a manifest", (200, [("Content-Type", "application/json")], b"<html>")),
            ("the running version", ("2.4.4",)),
            ("an older version", ("2.4.3",)),
            ("an older build offered as newer", ("9.9.9", self.older_signature, OLDER_FILE_NAME)),
            ("a pre-release", ("2.4.5-rc.1", self.prerelease_signature)),
        ]
        for name, answer in cases:
            with self.subTest(name):
                if isinstance(answer[0], str):
                    self.offer(*answer)
                else:
                    self.manifest = answer
                self.service.clear()
                program = self.start()
                try:
                    self.assertIsNotNone(self.wait_for_request(MANIFEST_PATH))
                    self.assertIsNone(wait_for_window(self.display.name, OFFER, timeout=2))
                    self.assertIsNone(program.process.poll())
                    self.assertIsNone(
                        self.service.wait_for(lambda r: r["path"].startswith("/files/"), timeout=0)
                    )
                finally:
                    self.assertEqual(program.stop(), (0, ""))
                self.assertEqual(read_bytes(self.installed), self.original)


if __name__ == "__main__":
    unittest.main(verbosity=2)
