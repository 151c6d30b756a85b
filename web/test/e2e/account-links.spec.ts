// The pages the service's mails link to, followed from the service's outbox, and wrong passwords.
import {
  anna,
  expect,
  newPassword,
  openReturning,
  outboxLink,
  register,
  test,
} from './account-fixtures';

test('the verification link confirms the address and the notice leaves Settings', async ({
  page,
  service,
}) => {
  await openReturning(page);
  await register(page);
  await expect(
    page.getByText('Email not verified. Check your inbox for a verification link.'),
  ).toBeVisible();
  await page.goto(outboxLink(service, 'verify-email'));
  await expect(page.getByText('Email verified successfully! Redirecting...')).toBeVisible();
  await expect(page).toHaveURL(/#\/settings$/);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  await expect(page.getByText('Email not verified')).toHaveCount(0);

  await page.goto(outboxLink(service, 'verify-email'));
  await expect(page.getByText('This verification link is invalid or has expired')).toBeVisible();
});

test('a reset link sets a new password; the old one and a wrong one are refused', async ({
  page,
  service,
}) => {
  test.setTimeout(60_000);
  await openReturning(page);
  await register(page);
  await page.getByRole('button', { name: 'Sign Out' }).click();

  const email = page.getByLabel('Email', { exact: true });
  const password = page.getByLabel('Password', { exact: true });
  await password.fill('not her password');
  await page.getByRole('button', { name: 'Sign In' }).click();
  await expect(page.getByText('Invalid email or password')).toBeVisible();

  await email.fill('');
  await page.getByRole('button', { name: 'Forgot password?' }).click();
  await expect(page.getByText('Enter your email address first')).toBeVisible();
  await email.fill(anna.email);
  await page.getByRole('button', { name: 'Forgot password?' }).click();
  await expect(
    page.getByText('If an account exists with that email, a reset link has been sent.'),
  ).toBeVisible();

  await page.goto(outboxLink(service, 'reset-password'));
  const fresh = page.getByLabel('New password (min 8 characters)');
  const again = page.getByLabel('Confirm new password');
  const reset = page.getByRole('button', { name: 'Reset Password' });
  const cases: [string, string, string][] = [
    ['seven77', 'seven77', 'Password must be at least 8 characters'],
    [newPassword, 'another password', 'Passwords do not match'],
  ];
  for (const [first, second, message] of cases) {
    await fresh.fill(first);
    await again.fill(second);
    await reset.click();
    await expect(page.getByText(message)).toBeVisible();
  }
  await fresh.fill(newPassword);
  await again.fill(newPassword);
  await reset.click();
  await expect(page.getByText('Password reset successfully! Redirecting...')).toBeVisible();
  await expect(page).toHaveURL(/#\/settings$/);
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem('e2eKey'))).toHaveLength(44);

  await page.getByRole('button', { name: 'Sign Out' }).click();
  await page.getByLabel('Password', { exact: true }).fill(anna.password);
  await page.getByRole('button', { name: 'Sign In' }).click();
  await expect(page.getByText('Invalid email or password')).toBeVisible();
  await page.getByLabel('Password', { exact: true }).fill(newPassword);
  await page.getByRole('button', { name: 'Sign In' }).click();
  await expect(page.getByRole('button', { name: 'Sign Out' })).toBeVisible();
});
