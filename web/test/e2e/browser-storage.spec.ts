// The browser's own storage: the page asks the browser to keep the chart when a day is saved,
// Settings says when it has not and she has no account, and the chart reminds her to save a backup
// every 30 days meanwhile; the desktop program, whose storage is its own, shows neither.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Page } from '@playwright/test';
import { chromiumLaunchOptions } from '../../scripts/chromium.mjs';
import { expect, openReturning, register, test } from './account-fixtures';
import { expectNoSeriousA11yViolations } from './helpers';
import { recordToday } from './offline-steps';
import { seedDays } from './views-fixtures';

const note =
  'Your chart is stored only in this browser, which may clear it. Export a backup or create an account.';
const reminder = (page: Page) => page.getByRole('region', { name: 'Backup reminder' });
const persisted = (page: Page) => page.evaluate(() => navigator.storage.persisted());

async function saveToday(page: Page): Promise<void> {
  await page.goto('/#/');
  await recordToday(page);
}

async function openSettings(page: Page): Promise<void> {
  await page.goto('/#/settings');
  await expect(page.locator('.settings-version')).toBeVisible();
}

test('the first saved day asks the browser to keep the chart; once kept, Settings says nothing', async ({
  service,
}) => {
  // Only a profile on disk can be kept (a fresh context is a private window, which never is).
  const profile = mkdtempSync(join(tmpdir(), 'vespane-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumLaunchOptions,
    baseURL: service.url,
    serviceWorkers: 'block',
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    // The real request, counted on its way.
    await page.addInitScript(() => {
      const persist = StorageManager.prototype.persist;
      StorageManager.prototype.persist = function (this: StorageManager) {
        const asked = Number(localStorage.getItem('persistAsked') ?? 0);
        localStorage.setItem('persistAsked', String(asked + 1));
        return persist.call(this);
      };
    });
    const asked = () => page.evaluate(() => localStorage.getItem('persistAsked'));
    await openReturning(page);
    await openSettings(page);
    await expect(page.getByText(note)).toBeVisible();
    expect(await asked()).toBeNull();

    // A new site is refused: the line stays. A second day of the same visit does not ask again.
    await saveToday(page);
    await expect.poll(asked).toBe('1');
    expect(await persisted(page)).toBe(false);
    await recordToday(page);
    expect(await asked()).toBe('1');
    await openSettings(page);
    await expect(page.getByText(note)).toBeVisible();

    // The browser keeps it once she uses the site (here the permission is given outright).
    const cdp = await context.newCDPSession(page);
    await cdp.send('Browser.grantPermissions', {
      origin: service.url,
      permissions: ['durableStorage'],
    });
    await page.reload();
    await expect(page.locator('.settings-version')).toBeVisible();
    expect(await persisted(page)).toBe(true);
    await expect(page.getByText(note)).toHaveCount(0);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a browser that does not keep it: one line in Settings until she has an account', async ({
  page,
}) => {
  await openReturning(page);
  await saveToday(page);
  await openSettings(page);
  await expect(page.locator('.settings-storage-note')).toHaveText(note);
  expect(await persisted(page)).toBe(false);

  await register(page);
  await openSettings(page);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect(page.getByText(note)).toHaveCount(0);
});

test('after 30 days without a backup the chart reminds her; Dismiss quiets it for 30 days, Export ends it', async ({
  page,
}) => {
  const day = (date: string) => new Date(`${date}T12:00:00`);
  await page.clock.setFixedTime(day('2026-11-14'));
  await openReturning(page);
  await seedDays(page, [{ date: '2026-11-14', bleeding: 'H' }]);
  await saveToday(page);
  await expect(page.locator('.cycle-row')).toHaveCount(1);
  await expect(reminder(page)).toHaveCount(0);

  await page.clock.setFixedTime(day('2026-12-13'));
  await page.reload();
  await expect(page.locator('.cycle-row')).toHaveCount(1);
  await expect(reminder(page)).toHaveCount(0);

  await page.clock.setFixedTime(day('2026-12-14'));
  await page.reload();
  await expect(reminder(page)).toBeVisible();
  await expectNoSeriousA11yViolations(page, '.backup-reminder');
  await reminder(page).getByRole('button', { name: 'Dismiss' }).click();
  await expect(reminder(page)).toHaveCount(0);
  await page.clock.setFixedTime(day('2027-01-12'));
  await page.reload();
  await expect(page.locator('.cycle-row')).toHaveCount(1);
  await expect(reminder(page)).toHaveCount(0);

  await page.clock.setFixedTime(day('2027-01-13'));
  await page.reload();
  const download = page.waitForEvent('download');
  await reminder(page).getByRole('button', { name: 'Export' }).click();
  expect((await download).suggestedFilename()).toMatch(/\.json$/);
  await expect(reminder(page)).toHaveCount(0);
  await page.reload();
  await expect(page.locator('.cycle-row')).toHaveCount(1);
  await expect(reminder(page)).toHaveCount(0);
});

test('in the desktop program neither the line nor the reminder shows', async ({ page }) => {
  // The program's window carries its command bridge before any page script runs.
  await page.addInitScript(() => Object.defineProperty(window, '__VESPANE__', { value: {} }));
  await page.addInitScript(() =>
    localStorage.setItem('firstDaySavedAt', '2020-01-01T00:00:00.000Z'),
  );
  await openReturning(page);
  await saveToday(page);
  await page.reload();
  await expect(page.locator('.cycle-row')).toHaveCount(1);
  await expect(reminder(page)).toHaveCount(0);
  await openSettings(page);
  await expect(page.getByText(note)).toHaveCount(0);
});
