// A new release replaces the offline worker: the next online visit installs it, it takes
// control of the open page at once, a reload shows the new version, and no recorded day is lost.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, startRealService, test } from './real-service';
import { recordToday, storedDates, workerInControl } from './offline-steps';

test.use({ serviceWorkers: 'allow' });

const webDir = resolve(import.meta.dirname, '../..');
const builtPages = join(webDir, 'dist');

/**
 * Builds the pages into `outDir` with a setting changed, as a later release would differ. Another
 * test may be building into a folder of its own at the same time: Vite's lock would refuse that.
 */
function buildRelease(outDir: string, supportEmail: string): void {
  execFileSync(
    'npx',
    ['vite', 'build', '--outDir', outDir, '--emptyOutDir', '--bypass-lock', '--logLevel', 'error'],
    {
      cwd: webDir,
      env: { ...process.env, VITE_SUPPORT_EMAIL: supportEmail },
      stdio: 'inherit',
    },
  );
}

/** Puts a release in place in the folder the service hosts, as a deployment does. */
function deploy(release: string, webRoot: string): void {
  rmSync(webRoot, { recursive: true, force: true });
  cpSync(release, webRoot, { recursive: true });
}

test('a new release takes over the open page and keeps every recorded day', async ({ page }) => {
  test.setTimeout(180_000);
  const root = mkdtempSync(join(tmpdir(), 'vespane-release-'));
  const [second, webRoot] = ['second', 'site'].map((name) => join(root, name));
  buildRelease(second!, 'second-release@example.org');
  expect(readFileSync(join(second!, 'sw.js'), 'utf8')).not.toBe(
    readFileSync(join(builtPages, 'sw.js'), 'utf8'),
  );
  deploy(builtPages, webRoot!);
  const service = await startRealService({ webRoot });
  try {
    await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
    await page.goto(`${service.url}/`);
    await workerInControl(page);
    await recordToday(page);
    const workerUrl = () =>
      page.evaluate(() => navigator.serviceWorker.controller?.scriptURL ?? '');
    const firstWorker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active?.scriptURL;
    });
    expect(firstWorker).toBe(`${service.url}/sw.js`);

    deploy(second!, webRoot!);
    const tookOver = page.evaluate(
      () =>
        new Promise<void>((resolve) =>
          navigator.serviceWorker.addEventListener('controllerchange', () => resolve(), {
            once: true,
          }),
        ),
    );
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      await registration.update();
    });
    await tookOver;
    expect(await workerUrl()).toBe(`${service.url}/sw.js`);

    // The new worker serves the new release from its cache, even with the service gone.
    await service.pause();
    await page.goto(`${service.url}/privacy/`);
    await expect(page.getByRole('link', { name: 'second-release@example.org' })).toBeVisible();
    await page.goto(`${service.url}/`);
    await expect(page.locator('.chart-table .stamp').first()).toBeVisible();
    expect(await storedDates(page)).toHaveLength(1);
  } finally {
    await service.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
