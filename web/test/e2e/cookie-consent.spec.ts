// The consent step of a build with analytics: asked once after the welcome notice, kept while
// the user reads the cookie page, and the tag loaded and run only after "Accept". The tag comes
// from another origin, as Google's does, which the service's page policy allows only when the
// operator names it (--analytics-origins).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, startRealService, test, type Page, type StartedService } from './real-service';

const webDir = resolve(import.meta.dirname, '../..');
let root: string;
let service: StartedService;
let loader: Server;
let loaderOrigin: string;
/** The paths the loader's host was asked for, in order. */
const asked: string[] = [];

// What the tag does, in small: it runs (a global says so) and sends a request to its own host.
const loaderScript = `window.tagRan = true;
fetch(new URL('/collect', document.currentScript.src)).then(() => { window.tagSent = true; });`;

function startLoader(): Promise<void> {
  loader = createServer((request, response) => {
    asked.push(request.url ?? '');
    const script = request.url?.startsWith('/gtag/js');
    response.writeHead(200, {
      'Content-Type': script ? 'text/javascript' : 'text/plain',
      'Access-Control-Allow-Origin': '*',
    });
    response.end(script ? loaderScript : '');
  });
  return new Promise((done) =>
    loader.listen(0, '127.0.0.1', () => {
      loaderOrigin = `http://127.0.0.1:${(loader.address() as AddressInfo).port}`;
      done();
    }),
  );
}

/** The page's policy violations, collected from the moment it opens. */
async function watchViolations(page: Page): Promise<() => Promise<string[]>> {
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { violations: string[] }).violations = seen;
    document.addEventListener('securitypolicyviolation', (event) =>
      seen.push(`${event.violatedDirective} ${event.blockedURI}`),
    );
  });
  return () => page.evaluate(() => (window as unknown as { violations: string[] }).violations);
}

// Both tests use the one build below, so they run in one worker.
test.describe.configure({ mode: 'default' });

test.beforeAll(async () => {
  test.setTimeout(180_000);
  await startLoader();
  root = mkdtempSync(join(tmpdir(), 'vespane-analytics-'));
  // Another test may be building into a folder of its own at the same time: Vite's lock would
  // refuse that.
  const args = ['vite', 'build', '--outDir', root, '--emptyOutDir', '--bypass-lock'];
  execFileSync('npx', [...args, '--logLevel', 'error'], {
    cwd: webDir,
    env: {
      ...process.env,
      VITE_ANALYTICS_ID: 'G-TEST123',
      VITE_ANALYTICS_LOADER_URL: `${loaderOrigin}/gtag/js`,
    },
    stdio: 'inherit',
  });
  service = await startRealService({
    webRoot: root,
    args: ['--analytics-origins', loaderOrigin],
  });
});

test.beforeEach(() => {
  asked.length = 0;
});

test.afterAll(async () => {
  await service.stop();
  await new Promise((done) => loader.close(done));
  rmSync(root, { recursive: true, force: true });
});

test('the banner follows the welcome notice, survives the cookie page, and "Accept" runs the tag', async ({
  page,
}) => {
  const violations = await watchViolations(page);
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
  expect(asked).toEqual([]);

  await banner.locator('#cookie-accept').click();
  await expect(banner).toHaveCount(0);
  await expect(page.locator('#ga-script')).toHaveAttribute(
    'src',
    `${loaderOrigin}/gtag/js?id=G-TEST123`,
  );
  await expect
    .poll(() => page.evaluate(() => 'tagRan' in window && 'tagSent' in window))
    .toBe(true);
  expect(asked).toEqual(['/gtag/js?id=G-TEST123', '/collect']);

  await page.reload();
  await expect(page.locator('#ga-script')).toHaveCount(1);
  await expect(banner).toHaveCount(0);
  await expect.poll(() => page.evaluate(() => 'tagRan' in window)).toBe(true);
  expect(await violations()).toEqual([]);
});

test('after "Decline", the next start neither asks nor loads analytics', async ({ page }) => {
  const violations = await watchViolations(page);
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`${service.url}/`);
  await page.locator('#cookie-decline').click();
  await page.reload();
  await expect(page.locator('#main-content')).toBeAttached();
  await expect(page.locator('.cookie-banner')).toHaveCount(0);
  await expect(page.locator('#ga-script')).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem('cookieConsent'))).toBe('declined');
  expect(await page.evaluate(() => 'tagRan' in window)).toBe(false);
  expect(asked).toEqual([]);
  expect(await violations()).toEqual([]);
});
