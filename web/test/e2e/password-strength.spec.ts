// The forms that set a password refuse guessable ones, with the estimator's advice as she types;
// the estimator is fetched only by those forms.
import type { Page } from '@playwright/test';
import {
  anna,
  expect,
  newPassword,
  openReturning,
  outboxLink,
  register,
  test,
} from './account-fixtures';

const weak: [string, string][] = [
  ['password', 'This is a heavily used password.'],
  ['12345678', 'This is a heavily used password.'],
  ['        ', 'Repeated characters like "aaa" are easy to guess.'],
];

/** Counts the requests the page sends, from now on, to a path that starts with `path`. */
function requestsTo(page: Page, path: string): () => number {
  let count = 0;
  page.on('request', (request) => {
    if (new URL(request.url()).pathname.startsWith(path)) count += 1;
  });
  return () => count;
}

test('registration refuses a guessable password before sending it, with advice as she types', async ({
  page,
}) => {
  const estimator = requestsTo(page, '/assets/password-estimator-');
  const registrations = requestsTo(page, '/api/auth/register');
  await openReturning(page, '#/settings');
  await page.getByLabel('Password', { exact: true }).fill('password');
  await page.getByLabel('Email', { exact: true }).fill(anna.email);
  await expect(page.getByRole('heading', { name: 'Account' })).toBeVisible();
  expect(estimator()).toBe(0);

  await page.getByRole('button', { name: 'Create Account' }).click();
  await page.getByLabel('First name').fill(anna.firstName);
  const advice = page.locator('.password-advice');
  const message = page.getByRole('alert');
  for (const [password, warning] of weak) {
    await page.getByLabel('Password', { exact: true }).fill(password);
    await expect(advice).toContainText(warning);
    await page.getByLabel('Confirm password').fill(password);
    await page.getByRole('button', { name: 'Create Account' }).click();
    await expect(message).toContainText('This password is too easy to guess.');
    await expect(message).toContainText(warning);
  }
  expect(estimator()).toBeGreaterThan(0);
  expect(registrations()).toBe(0);

  await page.getByLabel('Password', { exact: true }).fill(anna.password);
  await expect(advice).toHaveText('Strong password');
  await page.getByLabel('Confirm password').fill(anna.password);
  await page.getByRole('button', { name: 'Create Account' }).click();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  expect(registrations()).toBe(1);
});

test('the reset page refuses a guessable new password and sends nothing', async ({
  page,
  service,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await register(page);
  await page.getByRole('button', { name: 'Sign Out' }).click();
  await page.getByRole('button', { name: 'Forgot password?' }).click();
  await expect(page.getByText('a reset link has been sent')).toBeVisible();

  await page.goto(outboxLink(service, 'reset-password'));
  const resets = requestsTo(page, '/api/auth/reset-password');
  const fresh = page.getByLabel('New password (min 8 characters)');
  const again = page.getByLabel('Confirm new password');
  for (const [password, warning] of weak) {
    await fresh.fill(password);
    await expect(page.locator('.password-advice')).toContainText(warning);
    await again.fill(password);
    await page.getByRole('button', { name: 'Reset Password' }).click();
    await expect(page.getByRole('alert')).toContainText('This password is too easy to guess.');
  }
  expect(resets()).toBe(0);

  await fresh.fill(newPassword);
  await again.fill(newPassword);
  await page.getByRole('button', { name: 'Reset Password' }).click();
  await expect(page.getByText('Password reset successfully! Redirecting...')).toBeVisible();
  expect(resets()).toBe(1);
});
