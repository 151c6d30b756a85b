// A start without the network on a signed-in device: Settings says she is offline rather than
// signed out, and a day recorded meanwhile reaches the account's copy when the network returns.
import { anna, expect, openServiceCopy, register, test } from './account-fixtures';
import { recordToday, workerInControl } from './offline-steps';

test.use({ serviceWorkers: 'allow' });

test('a day recorded after an offline start syncs when the network returns', async ({
  page,
  context,
  service,
}) => {
  test.setTimeout(90_000);
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto('/');
  await workerInControl(page);
  await register(page);

  await context.setOffline(true);
  await page.goto('/#/');
  await page.reload();
  await recordToday(page);
  await page.goto('/#/settings');
  const account = page.locator('section.settings-account');
  await expect(account).toContainText(
    `You’re offline (signed in as ${anna.email}). Your days are saved on this device and sync with your account when the connection returns.`,
  );
  await expect(account.getByRole('button', { name: 'Sign In' })).toHaveCount(0);

  await context.setOffline(false);
  // Before, the day waited for the next start; now the network's return sends it.
  await expect.poll(async () => (await openServiceCopy(service)).observations.length).toBe(1);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
});
