// The comparison dialog's texts and actions, and account deletion, against the real service.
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

/** Changes a stored day's fields in place, as an edit made earlier would have left it. */
function rewriteDay(page: Page, date: string, fields: object): Promise<void> {
  return page.evaluate(
    ([date, fields]) =>
      new Promise<void>((resolve) => {
        const open = indexedDB.open('OvuLedger');
        open.onsuccess = () => {
          const store = open.result
            .transaction('observations', 'readwrite')
            .objectStore('observations');
          const index = store.index('date').get(date);
          index.onsuccess = () => {
            store.put({ ...index.result, ...fields }).onsuccess = () => resolve();
          };
        };
      }),
    [date, fields] as const,
  );
}

async function openCompare(page: Page) {
  await page.goto('/#/settings');
  await page.getByRole('button', { name: 'Compare with Server' }).click();
  const dialog = page.getByRole('dialog', { name: 'Compare with Server' });
  await expect(dialog.getByText('Checking…')).toHaveCount(0);
  return dialog;
}

test('the comparison lists what differs and brings device and account together', async ({
  page,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await register(page);
  const dates = Array.from({ length: 13 }, (_, i) => `2025-05-${String(i + 1).padStart(2, '0')}`);
  await seedDays(
    page,
    dates.map((date) => day(date)),
  );

  let dialog = await openCompare(page);
  await expect(dialog.getByText('This device: 13 • Server: 0')).toBeVisible();
  await expect(dialog.getByText('13 days only on this device')).toBeVisible();
  await expect(dialog.getByText(`${dates.slice(0, 12).join(', ')}, +1 more`)).toBeVisible();
  await expect(dialog.getByText(/^Server last updated /)).toBeVisible();
  await expect(dialog.getByRole('button')).toHaveText([
    'Upload this device → server',
    'Download server → this device',
    'Close',
  ]);
  await dialog.getByRole('button', { name: 'Upload this device → server' }).click();
  await expect(page.getByText('Uploaded this device’s data to the server')).toBeVisible();
  await expect(dialog).toHaveCount(0);

  dialog = await openCompare(page);
  await expect(
    dialog.getByText('✓ In sync. This device and your account both have 13 entries.'),
  ).toBeVisible();
  await expect(dialog.getByRole('button')).toHaveText(['Done']);
  await dialog.getByRole('button', { name: 'Done' }).click();

  await rewriteDay(page, '2025-05-02', { notes: 'changed here' });
  dialog = await openCompare(page);
  await expect(dialog.getByText('1 day with different values')).toBeVisible();
  const questions: string[] = [];
  page.once('dialog', (question) => {
    questions.push(question.message());
    void question.dismiss();
  });
  await dialog.getByRole('button', { name: 'Download server → this device' }).click();
  expect(questions).toEqual([
    'This replaces this device’s data with the server copy. Entries only on this device will be lost. Continue?',
  ]);
  await expect(dialog).toBeVisible();
  page.once('dialog', (question) => void question.accept());
  await dialog.getByRole('button', { name: 'Download server → this device' }).click();
  await expect(page.getByText('Downloaded the server copy to this device')).toBeVisible();
  expect((await storedDays(page))['2025-05-02'].notes).toBeUndefined();
});

test('the version she keeps in the comparison survives the newer edit of the other device', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(120_000);
  await openReturning(page);
  await seedDays(page, [
    day('2025-05-02', { bleeding: 'H', updatedAt: '2025-05-02T08:00:00.000Z' }),
    day('2025-05-03', { bleeding: 'L' }),
  ]);
  await register(page);
  const phone = await openDevice(browser, service.url);
  await signIn(phone);
  await expect.poll(async () => Object.keys(await storedDays(phone)).length).toBe(2);
  await rewriteDay(phone, '2025-05-02', {
    bleeding: 'M',
    notes: 'from the phone',
    updatedAt: '2025-05-03T08:00:00.000Z',
  });
  await mergeAtStart(phone);
  await expect(async () => {
    const copy = await openServiceCopy(service);
    expect(copy.observations.find((o) => o.date === '2025-05-02')?.bleeding).toBe('M');
  }).toPass();

  const dialog = await openCompare(page);
  await expect(dialog.getByText('1 day with different values')).toBeVisible();
  const versions = dialog.getByRole('list', { name: 'Both versions of each differing day' });
  await expect(versions.getByRole('listitem')).toHaveCount(1);
  await expect(versions).toContainText('2025-05-02');
  await expect(versions).toContainText(/This device: H, no note, changed \S/);
  await expect(versions).toContainText(/Server: M, note, changed \S/);
  await dialog.getByRole('button', { name: 'Upload this device → server' }).click();
  await expect(page.getByText('Uploaded this device’s data to the server')).toBeVisible();

  await mergeAtStart(phone);
  await expect.poll(async () => (await storedDays(phone))['2025-05-02']?.bleeding).toBe('H');
  expect((await storedDays(phone))['2025-05-02'].notes).toBeUndefined();
  await mergeAtStart(page);
  expect((await storedDays(page))['2025-05-02'].bleeding).toBe('H');
  await phone.context().close();
});

test('deleting the account needs her password, then empties the device and ends the login', async ({
  page,
  service,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await seedDays(page, [day('2025-06-01', { notes: 'mine' })]);
  await register(page);
  await page.getByRole('button', { name: 'Delete Account' }).click();
  const dialog = page.getByRole('dialog', { name: 'Delete Account' });
  const confirmButton = dialog.getByRole('button', { name: 'Permanently delete my account' });
  await confirmButton.click();
  await expect(dialog.getByText('Password is required')).toBeVisible();
  await dialog.getByLabel('Enter your password to confirm').fill('not her password');
  await confirmButton.click();
  await expect(dialog.getByText('Incorrect password')).toBeVisible();
  expect(Object.keys(await storedDays(page))).toEqual(['2025-06-01']);

  await dialog.getByLabel('Enter your password to confirm').fill(anna.password);
  await confirmButton.click();
  await expect(page.getByText('Account deleted')).toBeVisible();
  await expect(dialog).toHaveCount(0);
  expect(await storedDays(page)).toEqual({});
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible();
  await expect(page.getByLabel('Email', { exact: true })).toHaveValue('');
  await expect(page.getByText('You’ve been signed out')).toHaveCount(0);
  const login = await fetch(`${service.url}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: anna.email, password: anna.password }),
  });
  expect(login.status).toBe(401);
});
