// The installable offline web app as the real service hosts it: after one visit the worker
// answers the application, its hash routes and the standalone documents with the service gone,
// while share links and the service's own paths always go to the network.
import { openAcknowledged } from './helpers';
import {
  test as base,
  expect,
  startRealService,
  type Page,
  type StartedService,
} from './real-service';
import { recordToday, storedDates, workerInControl } from './offline-steps';

const test = base.extend<{ service: StartedService }>({
  // eslint-disable-next-line no-empty-pattern
  service: async ({}, use) => {
    const service = await startRealService();
    await use(service);
    await service.stop();
  },
  baseURL: async ({ service }, use) => use(service.url),
});
test.use({ serviceWorkers: 'allow' });

const appTitle = /Vespane — Creighton Model \(CrMS\) Fertility Charting/;
const documents = [
  ['/privacy', 'Privacy Policy — Vespane'],
  ['/support', 'Support — Vespane'],
  ['/acknowledgments', 'Acknowledgments — Vespane'],
] as const;

async function fetchFails(page: Page, path: string): Promise<boolean> {
  return page.evaluate(
    (url) =>
      fetch(url).then(
        () => false,
        () => true,
      ),
    path,
  );
}

test('after one visit the application starts, records and reloads with the service gone', async ({
  page,
  service,
}) => {
  await openAcknowledged(page);
  await workerInControl(page);
  await service.pause();

  await page.reload();
  await recordToday(page);
  await page.reload();
  await expect(page.locator('.chart-table .stamp').first()).toBeVisible();
  expect(await storedDates(page)).toHaveLength(1);

  // A hash route reloads from the cache and shows its screen.
  await page.goto('/#/calendar');
  await page.reload();
  await expect(page.locator('.calendar-grid')).toBeVisible();
  await expect(page.locator('.nav-item[aria-current="page"]')).toHaveAttribute(
    'aria-label',
    'Calendar',
  );

  // A path the router does not know is the application page, which falls back to the chart;
  // tracking parameters do not keep a page from the cache.
  for (const path of ['/settings', '/index.html?utm_source=newsletter&fbclid=x']) {
    await page.goto(path);
    await expect(page).toHaveTitle(appTitle);
    await expect(page.locator('.chart-table .stamp').first()).toBeVisible();
  }

  // The standalone documents come from the cache as themselves.
  for (const [path, title] of documents) {
    await page.goto(`${path}/`);
    await expect(page).toHaveTitle(title);
  }

  // Service requests and denylisted navigations fail like any request without a network.
  expect(await fetchFails(page, '/api/auth/me')).toBe(true);
  for (const path of ['/privacy', '/shared/some-share-token']) {
    await expect(page.goto(path)).rejects.toThrow();
  }
});

test('online, documents, share links and service requests are answered by the network', async ({
  page,
  service,
}) => {
  await openAcknowledged(page);
  await workerInControl(page);

  for (const [path, title] of documents) {
    const response = await page.goto(path);
    expect(response?.fromServiceWorker()).toBe(false);
    await expect(page).toHaveTitle(title);
  }

  const shared = await page.goto('/shared/some-share-token');
  expect(shared?.fromServiceWorker()).toBe(false);
  await expect(page).not.toHaveTitle(appTitle);

  // The service logs a request after answering it, so counts are polled.
  const sessionChecks = (): number => service.log().split('GET /api/auth/me ').length - 1;
  const beforeLoad = sessionChecks();
  await page.goto('/');
  await workerInControl(page);
  // The page asks for its session once at start.
  await expect.poll(sessionChecks).toBe(beforeLoad + 1);
  expect(await fetchFails(page, '/api/auth/me')).toBe(false);
  expect(await fetchFails(page, '/api/auth/me?utm_source=x')).toBe(false);
  await expect.poll(sessionChecks).toBe(beforeLoad + 3);
});
