// The session as the device sees it: a refused session, a start without the service, a session
// without the key, and an upload that cannot reach the service, against the real service.
import { anna, expect, openReturning, openServiceCopy, register, test } from './account-fixtures';
import type { Page } from '@playwright/test';

async function saveToday(page: Page): Promise<void> {
  await page.goto('/#/');
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const sheet = page.getByRole('dialog');
  await sheet.getByRole('button', { name: '10 - Stretchy (1"+)', exact: true }).click();
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(sheet).toHaveCount(0);
}

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

test('a session the service refused shows the banner naming her e-mail and removes the key', async ({
  page,
}) => {
  await openReturning(page);
  await register(page);
  expect(await stored(page, 'e2eKey')).toHaveLength(44);
  await page.context().clearCookies();
  await page.goto('/#/');
  await page.reload();

  const banner = page.locator('#auth-reminder-banner');
  await expect(banner).toContainText(
    'You’re signed out. Changes to anna@example.org aren’t being backed up or synced.',
  );
  await expect(banner.locator('strong')).toHaveText(anna.email);
  expect(await stored(page, 'e2eKey')).toBeNull();
  expect(await stored(page, 'lastAccountEmail')).toBe(anna.email);

  await banner.getByRole('button', { name: 'Sign in' }).click();
  await expect(page).toHaveURL(/#\/settings$/);
  await expect(page.getByText('You’ve been signed out of anna@example.org.')).toBeVisible();
  await expect(page.getByLabel('Email', { exact: true })).toHaveValue(anna.email);
  await page.locator('#auth-reminder-banner').getByRole('button', { name: 'Dismiss' }).click();
  await expect(page.locator('#auth-reminder-banner')).toHaveCount(0);
  await page.goto('/#/');
  await expect(page.locator('#auth-reminder-banner')).toHaveCount(0);
});

test('a start without the service shows only the offline banner and keeps the key; sign-out keeps the last e-mail', async ({
  page,
}) => {
  await openReturning(page);
  await register(page);
  const key = await stored(page, 'e2eKey');
  await page.route('**/api/auth/me', (route) => route.abort());
  await page.reload();
  await page.goto('/#/settings');
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible();
  await expect(page.locator('#auth-reminder-banner')).toHaveText(
    /^Can’t reach the Vespane service right now\./,
  );
  await expect(page.getByText('You’ve been signed out')).toHaveCount(0);
  expect(await stored(page, 'e2eKey')).toBe(key);

  await page.unroute('**/api/auth/me');
  await page.reload();
  await page.getByRole('button', { name: 'Sign Out' }).click();
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible();
  await expect(page.getByLabel('Email', { exact: true })).toHaveValue(anna.email);
  expect(await stored(page, 'e2eKey')).toBeNull();
  expect(await stored(page, 'authExpected')).toBeNull();
  await expect(page.locator('#auth-reminder-banner')).toHaveCount(0);
});

test('with a session but no key nothing is uploaded and she is told to sign in again', async ({
  page,
}) => {
  await openReturning(page);
  await register(page);
  await page.evaluate(() => localStorage.removeItem('e2eKey'));
  await page.reload();
  let uploads = 0;
  page.on('request', (request) => {
    if (request.url().endsWith('/api/sync/upload')) uploads++;
  });
  await saveToday(page);
  await expect(
    page.getByText('Not backed up: enter your password in Settings to resume sync'),
  ).toBeVisible();
  await page.goto('/#/settings');
  await page.getByRole('button', { name: 'Upload to Server' }).click();
  await expect(page.getByText('No encryption key available')).toBeVisible();
  expect(uploads).toBe(0);
  expect(await stored(page, 'syncPending')).toBeNull();
});

test('an upload that cannot reach the service is retried after 2, 5 and 15 s, then waits for the network', async ({
  page,
  service,
}) => {
  test.setTimeout(60_000);
  await page.clock.install();
  await openReturning(page);
  await register(page);
  let attempts = 0;
  await page.route('**/api/sync/upload', (route) => {
    attempts++;
    return route.abort();
  });
  await saveToday(page);
  await expect(page.getByText('Sync failed — your data is saved locally')).toBeVisible();
  expect(attempts).toBe(1);
  expect(await stored(page, 'syncPending')).toBe('true');
  for (const [wait, expected] of [
    [1_900, 1],
    [200, 2],
    [5_000, 3],
    [15_000, 4],
    [60_000, 4],
  ]) {
    await page.clock.runFor(wait);
    await expect.poll(() => attempts).toBe(expected);
  }

  await page.unroute('**/api/sync/upload');
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await expect(page.getByText('Data synced successfully')).toBeVisible();
  expect(await stored(page, 'syncPending')).toBeNull();
  expect((await openServiceCopy(service)).observations).toHaveLength(1);
});
