// What a browser needs to install the site, and what the service answers for each site file.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumLaunchOptions } from '../../scripts/chromium.mjs';
import { chromium, expect, test, type Page } from './real-service';
import { openAcknowledged } from './helpers';
import { workerInControl } from './offline-steps';

test.use({ serviceWorkers: 'allow' });

/** Each icon of the manifest as declared, and as it decodes from what the service sends. */
function manifestIcons(page: Page): Promise<{ declared: string; decoded: string }[]> {
  return page.evaluate(async () => {
    const { icons } = (await (await fetch('/manifest.webmanifest')).json()) as {
      icons: { src: string; sizes: string; type: string; purpose?: string }[];
    };
    return Promise.all(
      icons.map(async (icon) => {
        const response = await fetch(`/${icon.src}`);
        const image = await createImageBitmap(await response.blob());
        const purpose = icon.purpose ? ` ${icon.purpose}` : '';
        return {
          declared: `${icon.sizes} ${icon.type}${purpose}`,
          decoded: `${image.width}x${image.height} ${response.headers.get('content-type')}${purpose}`,
        };
      }),
    );
  });
}

test('the service answers every site file as itself', async ({ request }) => {
  const cases = [
    ['/robots.txt', 'text/plain', 'User-agent: *'],
    ['/sitemap.xml', 'application/xml', '<urlset'],
    ['/manifest.webmanifest', 'application/manifest+json', '"short_name": "Vespane"'],
    ['/sw.js', 'text/javascript', 'precacheAndRoute'],
    ['/registerSW.js', 'text/javascript', "register('/sw.js'"],
    ['/privacy', 'text/html', '<title>Privacy Policy — Vespane</title>'],
    ['/privacy/', 'text/html', '<title>Privacy Policy — Vespane</title>'],
    ['/support', 'text/html', '<title>Support — Vespane</title>'],
    ['/acknowledgments/', 'text/html', '<title>Acknowledgments — Vespane</title>'],
    ['/documents.css', 'text/css', 'prefers-color-scheme: dark'],
  ] as const;
  for (const [path, type, text] of cases) {
    const response = await request.get(path);
    expect(response.status(), path).toBe(200);
    expect(response.headers()['content-type'], path).toContain(type);
    expect(await response.text(), path).toContain(text);
  }
  // The worker and its registration are checked on every visit, never kept from a cache.
  for (const path of ['/sw.js', '/registerSW.js', '/']) {
    expect((await request.get(path)).headers()['cache-control'], path).toBe('no-cache');
  }
  // The default build configures no companion app, so it makes no statement about one.
  expect((await request.get('/.well-known/assetlinks.json')).status()).toBe(404);
});

test('Chromium finds the site installable, and every manifest icon decodes at its size', async ({
  baseURL,
}) => {
  // Chromium offers no installation in a private context, which a test's usual context is.
  const profile = mkdtempSync(join(tmpdir(), 'vespane-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumLaunchOptions,
    baseURL,
  });
  try {
    const page = await context.newPage();
    await openAcknowledged(page);
    await workerInControl(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    expect(installabilityErrors).toEqual([]);
    expect((await cdp.send('Page.getAppManifest')).errors).toEqual([]);
    expect(await manifestIcons(page)).toEqual([
      { declared: '192x192 image/png', decoded: '192x192 image/png' },
      { declared: '512x512 image/png', decoded: '512x512 image/png' },
      { declared: '512x512 image/png maskable', decoded: '512x512 image/png maskable' },
    ]);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a first visit and a walk through every screen ask only our own origin', async ({
  page,
  context,
  baseURL,
}) => {
  const requested: string[] = [];
  context.on('request', (request) => requested.push(request.url()));
  await page.goto('/');
  await page.getByRole('button', { name: 'I Understand' }).click();
  await workerInControl(page);
  const fragments = ['#/calendar', '#/insights', '#/settings', '#/guide', '#/privacy', '#/terms'];
  for (const fragment of [...fragments, '#/cookies', '#/']) {
    await page.goto(`/${fragment}`);
    await page.waitForLoadState('networkidle');
  }
  for (const path of ['/privacy', '/support', '/acknowledgments']) await page.goto(path);

  const outside = requested.filter(
    (url) => !url.startsWith(`${baseURL}/`) && !url.startsWith('data:') && !url.startsWith('blob:'),
  );
  expect(outside).toEqual([]);
  expect(requested.length).toBeGreaterThan(10);
});
