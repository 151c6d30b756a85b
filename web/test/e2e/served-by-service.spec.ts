// The application page as the real service hosts it: it starts, records a day and keeps it,
// with nothing the service adds to its answers (headers, policies) getting in the way.
import { expect, test } from './real-service';
import { openAcknowledged } from './helpers';

test('the page served by the service records a day and shows it after a reload', async ({
  page,
}) => {
  const problems: string[] = [];
  page.on('console', (message) => {
    // The session check of a signed-out page is answered 401, which Chromium logs as an error.
    const sessionCheck = message.location().url.endsWith('/api/auth/me');
    if (message.type() === 'error' && !sessionCheck) problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));

  await openAcknowledged(page);
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const sheet = page.getByRole('dialog');
  await sheet.getByRole('button', { name: '10 - Stretchy (1"+)', exact: true }).click();
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(sheet).toHaveCount(0);

  await page.reload();
  await expect(page.locator('.chart-table .stamp').first()).toBeVisible();
  expect(problems).toEqual([]);
});
