// Feedback from Settings to the real service, signed out: what is sent, what the user sees, and
// the service's refusal shown in the dialog.
import { expect, test } from './real-service';
import { openSettings } from './settings-helpers';
import { openApp } from './views-fixtures';

test('feedback reaches the service with only the fields she filled in', async ({
  page,
  realService,
}) => {
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  await page.getByRole('button', { name: 'Send Feedback' }).click();
  const dialog = page.getByRole('dialog', { name: 'Send Feedback' });
  await expect(dialog.locator('#feedback-message')).toBeFocused();
  await expect(dialog.locator('#feedback-name')).toHaveValue('');
  await expect(dialog.locator('#feedback-email-input')).toHaveValue('');

  await dialog.locator('#feedback-message').fill('   ');
  await dialog.getByRole('button', { name: 'Send', exact: true }).click();
  await expect(dialog.locator('#feedback-error')).toHaveText('Please enter a message.');
  await expect(dialog.locator('#feedback-message')).toBeFocused();

  await dialog.locator('#feedback-message').fill('  The <b>calendar</b> is "lovely"  ');
  const request = page.waitForRequest('**/api/feedback');
  await dialog.getByRole('button', { name: 'Send', exact: true }).click();
  expect((await request).postDataJSON()).toEqual({ message: 'The <b>calendar</b> is "lovely"' });
  await expect(page.locator('.toast-success')).toHaveText('Feedback sent — thank you!');
  await expect(dialog).toHaveCount(0);
  await expect.poll(() => realService.log()).toMatch(/POST \/api\/feedback 2\d\d /);
  expect(realService.log()).not.toMatch(/POST \/api\/feedback 4/);
});

test("the service's refusal is shown in the dialog, which stays open to try again", async ({
  page,
}) => {
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  await page.getByRole('button', { name: 'Send Feedback' }).click();
  const dialog = page.getByRole('dialog', { name: 'Send Feedback' });
  await dialog.locator('#feedback-name').fill('Ann');
  await dialog.locator('#feedback-email-input').fill('not an address');
  await dialog.locator('#feedback-message').fill('Hello');
  await dialog.getByRole('button', { name: 'Send', exact: true }).click();
  await expect(dialog.locator('#feedback-error')).toHaveText('Please enter a valid email address');
  await expect(dialog.getByRole('button', { name: 'Send', exact: true })).toBeEnabled();

  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);
  await page.getByRole('button', { name: 'Send Feedback' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click();
  await expect(page.getByRole('dialog')).toHaveCount(0);
});
