// Faults of the service as the device meets them, against the real service with single answers
// replaced: only a refused session signs out, and a broken copy never changes the device.
import type { Page, Route } from '@playwright/test';
import {
  day,
  expect,
  openReturning,
  outboxLink,
  putServiceCopy,
  register,
  seedDays,
  storedDays,
  test,
} from './account-fixtures';

type Answer = Parameters<Route['fulfill']>[0];

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

test('a fault of the service keeps the session and the key, shows the offline banner and checks again', async ({
  page,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await register(page);
  const key = await stored(page, 'e2eKey');
  const banner = page.locator('#auth-reminder-banner');
  const faults: [string, Answer][] = [
    ['500', { status: 500, json: { error: 'Internal error' } }],
    ['502 page', { status: 502, contentType: 'text/html', body: '<h1>Bad gateway</h1>' }],
    ['503', { status: 503, headers: { 'Retry-After': '5' }, json: { error: 'Unavailable' } }],
    ['a page that is not the account', { status: 200, contentType: 'text/html', body: '<p>hi' }],
  ];
  for (const [name, answer] of faults) {
    await page.route('**/api/auth/me', (route) => route.fulfill(answer));
    await page.reload();
    await expect(banner, name).toContainText('Can’t reach the Vespane service right now.');
    await page.goto('/#/settings');
    await expect(banner, name).toContainText('Can’t reach the Vespane service right now.');
    expect(await stored(page, 'e2eKey'), name).toBe(key);
    await page.unroute('**/api/auth/me');
  }
  await page.unroute('**/api/auth/me');
  await page.reload();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect(banner).toHaveCount(0);

  // Signed in on this page, the service goes away: she stays signed in with her key.
  await page.route('**/api/auth/me', (route) => route.fulfill(faults[2][1]));
  await page.goto('/#/');
  await page.goto('/#/settings');
  await expect(banner).toContainText('Can’t reach the Vespane service right now.');
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  expect(await stored(page, 'e2eKey')).toBe(key);

  await page.unroute('**/api/auth/me');
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await expect(banner).toHaveCount(0);
  expect(await stored(page, 'e2eKey')).toBe(key);
});

test('no broken answer to a download changes the device', async ({ page, service }) => {
  await openReturning(page);
  await register(page);
  await seedDays(page, [day('2025-05-01', { notes: 'mine' }), day('2025-05-02')]);
  await putServiceCopy(service, { observations: [day('2025-05-03')] });
  const before = await storedDays(page);
  const plainBroken = (body: string) => ({ status: 200, contentType: 'application/json', body });
  const answers: [string, Answer][] = [
    ['an HTML error page', { status: 200, contentType: 'text/html', body: '<html>error</html>' }],
    ['a cut-off body', plainBroken('{"e2e":true,"encryptedData":"abc')],
    ['an empty object', plainBroken('{}')],
    ['days that are not a list', plainBroken('{"observations":{"2025-05-01":{}}}')],
    ['a list', plainBroken('[]')],
    [
      'a copy under another key',
      plainBroken(
        JSON.stringify({
          e2e: true,
          encryptedData: 'AAAAAAAAAAAAAAAA:AAAAAAAAAAAAAAAAAAAAAA==:AAAA',
        }),
      ),
    ],
    ['a 500 without text', { status: 500, body: '' }],
  ];
  await page.goto('/#/settings');
  page.on('dialog', (dialog) => void dialog.accept());
  for (const [name, answer] of answers) {
    await page.route('**/api/sync/download', (route) => route.fulfill(answer));
    await page.getByRole('button', { name: 'Download from Server' }).click();
    await expect(page.locator('.toast-error').last(), name).toBeVisible();
    expect(await storedDays(page), name).toEqual(before);
    await page.unroute('**/api/sync/download');
    await page.locator('.toast').evaluateAll((toasts) => toasts.forEach((t) => t.remove()));
  }
});

test('pulled days are drawn even when the upload fails, and a merge never re-runs the verify page', async ({
  page,
  service,
}) => {
  await openReturning(page);
  await register(page);
  await seedDays(page, [day('2025-06-02', { notes: 'device only' })]);
  await putServiceCopy(service, {
    observations: [day('2025-06-01', { bleeding: 'H', notes: 'from the service' })],
  });
  await page.route('**/api/sync/upload', (route) => route.fulfill({ status: 503, json: {} }));
  await page.goto('/#/day/2025-06-01');
  await page.reload();
  await expect(page.getByText('from the service')).toBeVisible();
  await expect.poll(() => stored(page, 'syncPending')).toBe('true');
  await page.unroute('**/api/sync/upload');
  // The waiting upload goes out first: it replaces the copy, so the newer copy comes after it.
  await page.reload();
  await expect.poll(() => stored(page, 'syncPending')).not.toBe('true');

  await putServiceCopy(service, {
    observations: [day('2025-06-01'), day('2025-06-03', { notes: 'newer' })],
  });
  let verifications = 0;
  page.on('request', (request) => {
    if (request.url().endsWith('/api/auth/verify-email')) verifications++;
  });
  const merged = page.waitForResponse('**/api/sync/download');
  await page.goto('about:blank');
  await page.goto(outboxLink(service, 'verify-email'));
  // The success shows for a moment before Settings opens: watched while the merge runs.
  await Promise.all([
    merged,
    expect(page.getByText('Email verified successfully! Redirecting...')).toBeVisible(),
  ]);
  await expect.poll(async () => (await storedDays(page))['2025-06-03']?.notes).toBe('newer');
  expect(verifications).toBe(1);
});
