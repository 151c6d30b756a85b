// Deleted days on two devices of one account, against the real service: a deletion reaches the
// other device and stays, a newer edit elsewhere brings the day back, and Clear All Data clears
// this device alone or the account's copy too.
import type { Page } from '@playwright/test';
import {
  anna,
  day,
  expect,
  mergeAtStart,
  openDevice,
  openReturning,
  openServiceCopy,
  register,
  seedDays,
  signIn,
  storedDays,
  test,
} from './account-fixtures';

const dates = ['2025-03-01', '2025-03-02', '2025-03-03'];

async function twoDevices(page: Page, url: string, browser: import('@playwright/test').Browser) {
  await openReturning(page);
  await seedDays(
    page,
    dates.map((date) => day(date, { bleeding: 'H', stamp: 'red' })),
  );
  await register(page);
  const second = await openDevice(browser, url);
  await signIn(second);
  await expect.poll(async () => Object.keys(await storedDays(second)).sort()).toEqual(dates);
  return second;
}

async function deleteDay(page: Page, date: string): Promise<void> {
  await page.goto(`/#/day/${date}`);
  page.once('dialog', (question) => void question.accept());
  const uploaded = page.waitForResponse('**/api/sync/upload');
  await page.getByRole('button', { name: 'Delete' }).click();
  expect((await uploaded).status()).toBe(200);
}

test('a day deleted on one device stays deleted on the other; a newer edit elsewhere brings it back', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(120_000);
  const second = await twoDevices(page, service.url, browser);

  await deleteDay(page, '2025-03-02');
  const copy = await openServiceCopy(service);
  expect(copy.observations.map((o) => o.date).sort()).toEqual(['2025-03-01', '2025-03-03']);
  expect(copy.deletions?.map((d) => d.date)).toEqual(['2025-03-02']);

  await mergeAtStart(second);
  await expect
    .poll(async () => Object.keys(await storedDays(second)).sort())
    .toEqual(['2025-03-01', '2025-03-03']);
  // The other device's own upload keeps the deletion in the copy.
  await mergeAtStart(page);
  expect(Object.keys(await storedDays(page)).sort()).toEqual(['2025-03-01', '2025-03-03']);

  // Deleted here, then edited on the other device before it heard of the deletion.
  await deleteDay(page, '2025-03-03');
  await second.goto('/#/day/2025-03-03');
  await second.getByRole('button', { name: 'Edit' }).click();
  const sheet = second.getByRole('dialog');
  await sheet.getByRole('button', { name: /^M - Moderate/ }).click();
  const uploaded = second.waitForResponse('**/api/sync/upload');
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  expect((await uploaded).status()).toBe(200);

  await mergeAtStart(page);
  await expect.poll(async () => (await storedDays(page))['2025-03-03']?.bleeding).toBe('M');
  await second.context().close();
});

async function clearAllData(page: Page, choice: string): Promise<string> {
  await page.goto('/#/settings');
  await page.getByRole('button', { name: 'Clear All Data' }).click();
  const sheet = page.getByRole('dialog', { name: 'Clear All Data' });
  await expect(sheet).toContainText('Your account’s copy stays');
  await expect(sheet).toContainText('Each of your other devices clears at its next sync.');
  const alerted = new Promise<string>((resolve) =>
    page.once('dialog', (alert) => {
      resolve(alert.message());
      void alert.accept();
    }),
  );
  await sheet.getByRole('button', { name: choice }).click();
  return alerted;
}

test('Clear All Data clears this device only after signing out, or the account’s copy and every device', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(150_000);
  const second = await twoDevices(page, service.url, browser);

  expect(await clearAllData(page, 'Clear this device only')).toBe(
    'Signed out and cleared this device. Your account’s copy is unchanged.',
  );
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible();
  expect(await storedDays(page)).toEqual({});
  expect((await openServiceCopy(service)).observations).toHaveLength(3);
  await signIn(page, anna);
  await expect.poll(async () => Object.keys(await storedDays(page)).sort()).toEqual(dates);

  expect(await clearAllData(page, 'Clear this device and my account')).toBe(
    'All data cleared on this device and in your account.',
  );
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  expect(await storedDays(page)).toEqual({});
  const copy = await openServiceCopy(service);
  expect(copy.observations).toEqual([]);
  expect(copy.deletions?.map((d) => d.date).sort()).toEqual(dates);

  await mergeAtStart(second);
  await expect.poll(() => storedDays(second)).toEqual({});
  await mergeAtStart(page);
  expect(await storedDays(page)).toEqual({});
  await second.context().close();
});
