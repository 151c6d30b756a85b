// The account key on the device, against the real service: mended in place with the password,
// shared by every window of the profile, and the copy put back at once after a password reset.
import type { Page } from '@playwright/test';
import {
  anna,
  day,
  expect,
  openReturning,
  openServiceCopy,
  outboxLink,
  register,
  seedDays,
  signIn,
  test,
  type Person,
} from './account-fixtures';
import type { RealService } from './real-service';

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
const renewed: Person = { ...anna, password: `${anna.password} renewed` };

async function saveToday(page: Page): Promise<void> {
  await page.goto('/#/');
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const sheet = page.getByRole('dialog');
  await sheet.getByRole('button', { name: '10 - Stretchy (1"+)', exact: true }).click();
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(sheet).toHaveCount(0);
}

/** Asks for a reset link and sets the new password through the page, as she would. */
async function resetPassword(page: Page, service: RealService, person: Person): Promise<void> {
  const asked = await fetch(`${service.url}/api/auth/forgot-password`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: person.email }),
  });
  expect(asked.status).toBe(200);
  await expect.poll(() => service.outbox().join('\n')).toContain('reset-password');
  await page.goto(outboxLink(service, 'reset-password'));
  await page.getByLabel('New password (min 8 characters)').fill(person.password);
  await page.getByLabel('Confirm new password').fill(person.password);
  await page.getByRole('button', { name: 'Reset Password' }).click();
  await expect(page.getByText('Password reset successfully! Redirecting...')).toBeVisible();
}

test('a session without the key is mended with her password; a wrong one is refused', async ({
  page,
}) => {
  await openReturning(page);
  await register(page);
  await saveToday(page);
  await expect.poll(() => stored(page, 'lastSyncTime')).not.toBeNull();
  const key = await stored(page, 'e2eKey');
  await page.evaluate(() => localStorage.removeItem('e2eKey'));
  await page.reload();

  const banner = page.locator('#auth-reminder-banner');
  await banner.getByRole('button', { name: 'Enter your password to resume sync' }).click();
  await expect(page).toHaveURL(/#\/settings$/);
  const password = page.locator('.account-resume').getByLabel('Password', { exact: true });
  await password.fill(`${anna.password}x`);
  await page.getByRole('button', { name: 'Resume Sync', exact: true }).click();
  await expect(page.getByText('That password does not match this account')).toBeVisible();
  expect(await stored(page, 'e2eKey')).toBeNull();

  await password.fill(anna.password);
  await page.getByRole('button', { name: 'Resume Sync', exact: true }).click();
  await expect(page.locator('.account-resume')).toHaveCount(0);
  await expect(banner).toHaveCount(0);
  expect(await stored(page, 'e2eKey')).toBe(key);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
});

test('a reset in one window gives the other its key at once, and the copy is back at once', async ({
  page,
  service,
}) => {
  test.setTimeout(90_000);
  await openReturning(page);
  await register(page);
  await seedDays(page, [day('2025-07-01', { notes: 'before the reset' })]);
  const other = await page.context().newPage();
  await openReturning(other);
  await other.goto('/#/settings');
  await expect(other.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  // The other window has used the old key, so it holds it loaded.
  await other.getByRole('button', { name: 'Upload to Server' }).click();
  await expect(other.getByText('Synced successfully')).toBeVisible();

  await page.bringToFront();
  await resetPassword(page, service, renewed);
  await expect
    .poll(async () => (await openServiceCopy(service, renewed)).observations.length)
    .toBe(1);

  await seedDays(other, [day('2025-07-03', { notes: 'after the reset' })]);
  await other.bringToFront();
  await other.getByRole('button', { name: 'Upload to Server' }).click();
  await expect(other.getByText('Synced successfully')).toBeVisible();
  await expect
    .poll(async () => (await openServiceCopy(service, renewed)).observations.length)
    .toBe(2);
  const notes = (await openServiceCopy(service, renewed)).observations.map((o) => o.notes);
  expect(notes).toEqual(expect.arrayContaining(['before the reset', 'after the reset']));
});

test('a reset on a device without days says the backup returns when a device with her days signs in', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(90_000);
  await openReturning(page);
  await register(page);
  await seedDays(page, [day('2025-07-02')]);
  await page.getByRole('button', { name: 'Sign Out' }).click();

  const empty = await browser.newContext({ baseURL: service.url });
  const phone = await empty.newPage();
  await openReturning(phone);
  await resetPassword(phone, service, renewed);
  await expect(phone).toHaveURL(/#\/settings$/);
  const notice = phone.getByText('Your backup on the server was removed by the password reset.');
  await expect(notice).toBeVisible();

  await signIn(page, renewed);
  await expect
    .poll(async () => (await openServiceCopy(service, renewed)).observations.length)
    .toBe(1);
  await phone.reload();
  await expect.poll(() => stored(phone, 'backupRemovedByReset')).toBeNull();
  await phone.goto('/#/');
  await phone.goto('/#/settings');
  await expect(phone.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect(notice).toHaveCount(0);
  await empty.close();
});
