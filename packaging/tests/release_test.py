"""A release made by scripts/release.sh, through the real service's /updates/ path: the packaged
program of this version offers the packaged program one version later, downloads it, checks its
signature, installs it over itself and restarts as the new version, which finds nothing newer.

Usage: release_test.py <folder of make-test-packages.sh>"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from installed import REPO, Packages, Root, UnitService

if len(sys.argv) >= 2:
    FOLDER = sys.argv.pop(1)

from harness import (  # noqa: E402
    DataHome,
    Display,
    Program,
    press,
    program_env,
    wait_for_window,
)

MANIFEST = "/updates/linux-x86_64/latest.json"
OFFER = "^Update available$"
DONE = "^Update complete$"


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


class ReleaseRoundTrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.current = Packages(os.path.join(FOLDER, "current"))
        cls.next = Packages(os.path.join(FOLDER, "next"))
        cls.key = os.path.join(FOLDER, "key", "minisign.key")
        cls.root = Root(cls.current)
        cls.display = Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        cls.root.close()

    def setUp(self):
        self.service = UnitService(self.root)
        self.addCleanup(self.service.close)

    def release(self, packages, key=None):
        env = dict(
            os.environ, VESPANE_PACKAGE_DIR=packages.folder, VESPANE_RELEASE_URL=self.service.url
        )
        script = os.path.join(REPO, "scripts", "release.sh")
        return subprocess.run(
            [script, key or self.key, self.service.updates_dir],
            env=env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
        )

    def manifest(self):
        status, _, body = self.service.get(MANIFEST)
        return json.loads(body) if status == 200 else None

    def test_the_older_program_installs_the_release_and_restarts_as_it(self):
        done = self.release(self.next)
        self.assertEqual(done.returncode, 0, done.stderr)

        manifest = self.manifest()
        self.assertEqual(manifest["version"], self.next.version)
        name = f"vespane-{self.next.version}-linux-x86_64"
        offer = manifest["platforms"]["linux-x86_64"]
        self.assertEqual(offer["url"], f"{self.service.url}/updates/linux-x86_64/{name}")
        trusted = f"trusted comment: version:{self.next.version} file:{name}\n"
        self.assertIn(trusted, offer["signature"])
        released = read_bytes(os.path.join(self.next.folder, "root/vespane/usr/bin/vespane"))
        self.assertEqual(self.service.get(offer["url"].removeprefix(self.service.url))[2], released)

        home = DataHome()
        self.addCleanup(home.close)
        installed = os.path.join(home.path, "bin", "vespane")
        os.makedirs(os.path.dirname(installed))
        shutil.copy(self.root("/usr/bin/vespane"), installed)
        asked = self.service.requests_logged(MANIFEST)
        program = Program(installed, program_env(self.display.name, self.service.url, home.path))
        self.addCleanup(program.stop)

        offer_box = wait_for_window(self.display.name, OFFER, timeout=60)
        self.assertIsNotNone(offer_box, f"{self.current.version} offers {self.next.version}")
        press(self.display.name, offer_box, ["Return"])  # "Install"
        done_box = wait_for_window(self.display.name, DONE, timeout=120)
        self.assertIsNotNone(done_box, "the release is verified and installed")
        self.assertEqual(read_bytes(installed), released)
        press(self.display.name, done_box, ["Return"])

        # The restarted program is the new version: it asks again and finds nothing newer.
        self.assertTrue(self._wait_for_manifest_requests(asked + 2), "\n".join(self.service.log))
        self.assertIsNotNone(wait_for_window(self.display.name, "^Vespane$", timeout=60))
        self.assertIsNone(wait_for_window(self.display.name, OFFER, timeout=3))
        self.assertIsNone(program.process.poll())
        self.assertEqual(program.stop(), (0, ""))

    def _wait_for_manifest_requests(self, count, timeout=60):
        deadline = time.monotonic() + timeout
        while self.service.requests_logged(MANIFEST) < count:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.2)
        return True

    def test_a_key_the_program_does_not_trust_releases_nothing(self):
        folder = tempfile.mkdtemp(prefix="vespane-other-key-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        other = os.path.join(folder, "minisign.key")
        subprocess.run(
            ["minisign", "-G", "-W", "-p", os.path.join(folder, "minisign.pub"), "-s", other],
            stdout=subprocess.DEVNULL,
            check=True,
        )
        refused = self.release(self.next, key=other)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("is not the key the packaged vespane trusts", refused.stderr)
        self.assertIsNone(self.manifest())
        self.assertEqual(os.listdir(os.path.join(self.service.updates_dir, "linux-x86_64")), [])

    def test_an_older_version_never_replaces_a_newer_release(self):
        self.assertEqual(self.release(self.next).returncode, 0)
        refused = self.release(self.current)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn(f"already offers {self.next.version}", refused.stderr)
        self.assertEqual(self.manifest()["version"], self.next.version)
        again = self.release(self.next)
        self.assertEqual(again.returncode, 0, again.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
