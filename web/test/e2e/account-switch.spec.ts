// Two women on one device, against the real service: signing into another account than the one
// the device's days were synced with asks first, and merges or keeps the charts apart as she says.
import type { Page } from '@playwright/test';
import { readFileSync } from 'node:fs';
import {
  anna,
  day,
  expect,
  openDevice,
  openReturning,
  openServiceCopy,
  register,
  seedDays,
  storedDays,
  test,
  type Person,
} from './account-fixtures';

const beth: Person = { ...anna, firstName: 'Beth', email: 'beth@example.org' };

async function switchTo(page: Page, person: Person) {
  await page.goto('/#/settings');
  await page.getByRole('button', { name: 'Sign Out' }).click();
  await page.getByLabel('Email', { exact: true }).fill(person.email);
  await page.getByLabel('Password', { exact: true }).fill(person.password);
  await page.getByRole('button', { name: 'Sign In' }).click();
  return page.getByRole('dialog', { name: 'Days of Another Account' });
}

test('signing into another account asks first: merge, or keep apart with a backup', async ({
  page,
  browser,
  service,
}) => {
  test.setTimeout(150_000);
  await openReturning(page);
  await seedDays(page, [day('2025-03-01'), day('2025-03-02')]);
  await register(page, anna);
  const other = await openDevice(browser, service.url);
  await seedDays(other, [day('2025-04-01')]);
  await register(other, beth);
  await other.context().close();

  let question = await switchTo(page, beth);
  await expect(question).toContainText(
    'This device holds 2 days synced with anna@example.org. beth@example.org holds 1 day.',
  );
  expect(Object.keys(await storedDays(page))).toHaveLength(2);
  await question.getByRole('button', { name: 'Merge them into beth@example.org' }).click();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect.poll(async () => Object.keys(await storedDays(page)).length).toBe(3);
  await expect.poll(async () => (await openServiceCopy(service, beth)).observations.length).toBe(3);
  expect((await openServiceCopy(service, anna)).observations).toHaveLength(2);

  question = await switchTo(page, anna);
  await expect(question).toContainText(
    'This device holds 3 days synced with beth@example.org. anna@example.org holds 2 days.',
  );
  const download = page.waitForEvent('download');
  await question.getByRole('button', { name: 'Keep them apart' }).click();
  const backup = JSON.parse(readFileSync(await (await download).path(), 'utf8'));
  expect(backup.observations).toHaveLength(3);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect
    .poll(async () => Object.keys(await storedDays(page)).sort())
    .toEqual(['2025-03-01', '2025-03-02']);
  expect((await openServiceCopy(service, anna)).observations).toHaveLength(2);
  expect((await openServiceCopy(service, beth)).observations).toHaveLength(3);
});
