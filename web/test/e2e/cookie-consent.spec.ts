// The consent step of a build with analytics: asked once after the welcome notice, kept while
// the user reads the cookie page, and the tag loaded only after "Accept".
import { test, expect } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startRealService, type StartedService } from './real-service';

const webDir = resolve(import.meta.dirname, '../..');
let root: string;
let service: StartedService;

// Both tests use the one build below, so they run in one worker.
test.describe.configure({ mode: 'default' });

test.beforeAll(async () => {
  test.setTimeout(180_000);
  root = mkdtempSync(join(tmpdir(), 'vespane-analytics-'));
  // The loader is a path of our own service, so the test asks no outside host. Another test may
  // be building into a folder of its own at the same time: Vite's lock would refuse that.
  const args = ['vite', 'build', '--outDir', root, '--emptyOutDir', '--bypass-lock'];
  execFileSync('npx', [...args, '--logLevel', 'error'], {
    cwd: webDir,
    env: {
      ...process.env,
      VITE_ANALYTICS_ID: 'G-TEST123',
      VITE_ANALYTICS_LOADER_URL: 'http://127.0.0.1:9/gtag/js',
    },
    stdio: 'inherit',
  });
  service = await startRealService({ webRoot: root });
});

test.afterAll(async () => {
  await service.stop();
  rmSync(root, { recursive: true, force: true });
});

test('the banner follows the welcome notice, survives the cookie page, and "Accept" loads the tag', async ({
  page,
}) => {
  const alerts: string[] = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  await page.goto(`${service.url}/`);
  const banner = page.locator('.cookie-banner');
  await expect(page.getByRole('dialog', { name: 'Welcome to Vespane' })).toBeVisible();
  await expect(banner).toHaveCount(0);
  await page.getByRole('button', { name: 'I Understand' }).click();
  await expect(banner.getByRole('button')).toHaveText(['Decline', 'Accept']);

  await banner.getByRole('link', { name: 'Cookie Policy' }).click();
  await expect(page.locator('.info-page h1')).toHaveText('Cookie Policy');
  await page.locator('#cookie-policy-decline').click();
  expect(alerts).toEqual(['Analytics cookies declined and removed.']);
  await expect(banner).toBeVisible();
  await expect(page.locator('#ga-script')).toHaveCount(0);

  await banner.locator('#cookie-accept').click();
  await expect(banner).toHaveCount(0);
  await expect(page.locator('#ga-script')).toHaveAttribute(
    'src',
    'http://127.0.0.1:9/gtag/js?id=G-TEST123',
  );

  await page.reload();
  await expect(page.locator('#ga-script')).toHaveCount(1);
  await expect(banner).toHaveCount(0);
});

test('after "Decline", the next start neither asks nor loads analytics', async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`${service.url}/`);
  await page.locator('#cookie-decline').click();
  await page.reload();
  await expect(page.locator('#main-content')).toBeAttached();
  await expect(page.locator('.cookie-banner')).toHaveCount(0);
  await expect(page.locator('#ga-script')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('cookieConsent'))).toBe('declined');
});
