// A request that cannot reach the service says she is offline, in words, not the browser's
// "Failed to fetch".
import { anna, expect, openReturning, test } from './account-fixtures';

const offline = "You're offline. Try again when you're connected.";

test('signing in and sending feedback offline say so in words', async ({ page }) => {
  await openReturning(page, '#/settings');
  await page.getByLabel('Email', { exact: true }).fill(anna.email);
  await page.getByLabel('Password', { exact: true }).fill(anna.password);
  await page.context().setOffline(true);
  await page.getByRole('button', { name: 'Sign In' }).click();
  await expect(page.getByRole('alert').filter({ hasText: offline })).toBeVisible();
  await expect(page.getByText('Failed to fetch')).toHaveCount(0);

  await page.locator('#feedback-open-btn').click();
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('textbox').first().fill('The chart is great');
  await dialog.getByRole('button', { name: /^Send/ }).click();
  await expect(page.getByText(offline).last()).toBeVisible();
  await expect(page.getByText('Failed to fetch')).toHaveCount(0);
});
