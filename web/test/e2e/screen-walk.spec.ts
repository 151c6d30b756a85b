// Every screen as the service hosts it, light and dark, at phone and desktop width: the console
// stays free of errors, the page policy is never violated, and nothing is asked of another origin.
import { expect, test, type Page } from './real-service';
import { cycle, seedDays } from './views-fixtures';

/** What went wrong on the page so far: errors, policy violations, requests to other origins. */
async function watch(page: Page, origin: string): Promise<string[]> {
  const problems: string[] = [];
  page.on('console', (message) => {
    // The service's refusals (signed out, an unknown token) are answers the pages expect;
    // Chromium logs each failed status as an error.
    const fromService = new URL(message.location().url || origin).pathname.startsWith('/api/');
    if (message.type() === 'error' && !fromService) problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (!['data:', 'blob:'].includes(url.protocol) && url.origin !== origin)
      problems.push(`request to another origin: ${request.url()}`);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) =>
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`),
    );
  });
  return problems;
}

/** Each route of the application page and a text its screen shows once drawn. */
const screens: [fragment: string, shows: RegExp][] = [
  ['#/chart', /Cycles by day|Cycle/],
  ['#/calendar', /April 2025/],
  ['#/day/2025-03-05', /Mar 5/],
  ['#/insights', /cycle/i],
  ['#/settings', /Account/],
  ['#/reset-password/unknown-token', /password/i],
  ['#/verify-email/unknown-token', /e-?mail/i],
  ['#/privacy', /Privacy Policy/],
  ['#/terms', /Terms/],
  ['#/cookies', /Cookie Policy/],
  ['#/guide', /Creighton/],
];

const documents: [path: string, heading: RegExp][] = [
  ['/privacy', /Privacy Policy/],
  ['/support', /Support/],
  ['/acknowledgments', /Acknowledgments/],
];

/** Opens every screen once from a first start, saving the chart image on the way. */
async function walkEveryScreen(page: Page): Promise<void> {
  await page.clock.setFixedTime(new Date('2025-04-20T12:00:00'));
  await page.goto('/');
  const welcome = page.getByRole('dialog', { name: 'Welcome to Vespane' });
  await expect(welcome).toBeVisible();
  await page.getByRole('button', { name: 'I Understand' }).click();
  await expect(welcome).toHaveCount(0);
  await seedDays(page, [...cycle('2025-02-01', 28), ...cycle('2025-03-01', 30)]);

  for (const [fragment, shows] of screens) {
    await page.goto(`/${fragment}`);
    await expect(page.locator('#main-content'), fragment).toContainText(shows);
  }

  await page.goto('/#/chart');
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await expect(page.getByRole('dialog')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);

  await page.goto('/#/settings');
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save Chart Image' }).click();
  await download;
  await expect(page.locator('.toast-success')).toHaveText('Chart image saved');

  for (const [path, heading] of documents) {
    await page.goto(path);
    await expect(page.getByRole('heading', { level: 1 })).toHaveText(heading);
  }
}

for (const scheme of ['light', 'dark'] as const) {
  for (const width of [390, 1280]) {
    test(`every screen in ${scheme} at ${width} px`, async ({ page, baseURL }) => {
      test.setTimeout(180_000);
      await page.setViewportSize({ width, height: width < 600 ? 844 : 900 });
      await page.emulateMedia({ colorScheme: scheme });
      const problems = await watch(page, baseURL!);
      await walkEveryScreen(page);
      await page.goto('/shared/AbCdEfGhIjKlMnOp#key');
      await expect(page.locator('body')).not.toBeEmpty();
      expect(problems).toEqual([]);
    });
  }
}

test('the worker precaches only files the application page and its documents load', async ({
  browser,
  baseURL,
}) => {
  test.setTimeout(240_000);
  const loaded = new Set<string>();
  // A folder's page ("/privacy", "/") is precached as its index.html.
  const asPrecached = (path: string) =>
    (/\.[a-z0-9]+$/.test(path) ? path : `${path.replace(/\/$/, '')}/index.html`).slice(1);
  for (const viewport of [
    { width: 390, height: 844 },
    { width: 1280, height: 900 },
  ]) {
    const context = await browser.newContext({ baseURL, viewport });
    const page = await context.newPage();
    page.on('request', (request) => loaded.add(asPrecached(new URL(request.url()).pathname)));
    await walkEveryScreen(page);
    // What the page links (its manifest) is used even when this browser does not fetch it.
    await page.goto('/');
    for (const link of await page.evaluate(() =>
      [...document.querySelectorAll<HTMLLinkElement>('link[href]')].map((l) => l.href),
    ))
      if (link.startsWith(`${baseURL}/`)) loaded.add(asPrecached(new URL(link).pathname));
    await context.close();
  }

  const worker = await fetch(`${baseURL}/sw.js`).then((answer) => answer.text());
  const precached = [...worker.matchAll(/url:"([^"]+)"/g)].map((match) => match[1]!);
  expect(precached.length).toBeGreaterThan(5);
  expect(precached.filter((file) => !loaded.has(file))).toEqual([]);
});
