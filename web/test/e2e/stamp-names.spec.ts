// What a screen reader hears for a day: the date and the code come before the stamp, in the chart
// and in the calendar.
import { expect, test } from '@playwright/test';
import { cycle, openApp, seedDays } from './views-fixtures';

test('chart stamps and calendar days are named by date and code first', async ({ page }) => {
  await openApp(page, '2025-11-30', '/chart');
  await seedDays(page, [
    ...cycle('2025-11-11', 20, (day) =>
      day === 14
        ? { mucusStretch: '10', mucusCharacteristics: ['K', 'L'], frequency: 'AD', isPeakDay: true }
        : {},
    ),
  ]);
  await page.goto('/#/chart');
  await expect(
    page.getByRole('img', {
      name: 'November 24, 10KL AD, Peak Day, white stamp with baby, fertile',
      exact: true,
    }),
  ).toBeVisible();
  await expect(
    page.getByRole('img', { name: 'November 11, H x1, red stamp', exact: true }),
  ).toBeVisible();

  await page.goto('/#/calendar');
  await expect(
    page.getByRole('button', {
      name: 'Mon, Nov 24, 2025, 10KL AD, Peak Day, white stamp with baby, fertile',
      exact: true,
    }),
  ).toBeVisible();
  await expect(
    page.getByRole('button', {
      name: 'Tue, Nov 11, 2025, H x1, red stamp, cycle starts',
      exact: true,
    }),
  ).toBeVisible();
});
