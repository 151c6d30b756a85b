// The month calendar: the sample month for a new user, stepping months, today and cycle starts, and taps.
import { expect, test, type Page } from './real-service';
import { cycle, openApp, seedDays } from './views-fixtures';

const days = (page: Page) => page.locator('.calendar-grid button.calendar-day');
const day = (page: Page, date: string) => page.locator(`.calendar-day[data-date="${date}"]`);
const title = (page: Page) => page.locator('.calendar-title');

test('a new user arrives on the sample month with its stamps, starts and hearts', async ({
  page,
}) => {
  await openApp(page, '2026-12-15', '/calendar');
  await expect(title(page)).toHaveText('January 2025');
  await expect(days(page)).toHaveCount(31);
  await expect(page.locator('.calendar-grid .calendar-day.empty')).toHaveCount(3);
  await expect(page.locator('.calendar-weekday')).toHaveText([
    'Sun',
    'Mon',
    'Tue',
    'Wed',
    'Thu',
    'Fri',
    'Sat',
  ]);
  await expect(page.locator('.calendar-day .calendar-stamp')).toHaveCount(31);
  const starts = await page
    .locator('.calendar-day.cycle-start')
    .evaluateAll((n) => n.map((e) => e.getAttribute('data-date')));
  expect(starts).toEqual(['2025-01-01', '2025-01-30']);
  const hearts = await page
    .locator('.calendar-day:has(.calendar-intercourse)')
    .evaluateAll((n) => n.map((e) => e.getAttribute('data-date')));
  expect(hearts).toEqual(['2025-01-09', '2025-01-18', '2025-01-21']);
  await expect(page.getByRole('img', { name: 'intercourse recorded' })).toHaveCount(3);
  await expect(page.locator('.calendar-day.today')).toHaveCount(0);
  await page.getByRole('button', { name: 'Next month' }).click();
  await page.getByRole('button', { name: 'Go to Sample Month' }).click();
  await expect(title(page)).toHaveText('January 2025');
});

test('after the sample is dismissed, an empty current month with "Go to Today"', async ({
  page,
}) => {
  await openApp(page, '2026-12-15');
  await page.getByRole('button', { name: 'Dismiss Sample' }).click();
  await page.goto('/#/calendar');
  await expect(title(page)).toHaveText('December 2026');
  await expect(page.locator('.calendar-day.has-obs')).toHaveCount(0);
  await expect(page.locator('.calendar-day.today')).toHaveAttribute('data-date', '2026-12-15');
  await expect(page.getByRole('button', { name: 'Go to Today' })).toBeVisible();
});

test('steps months across year ends with leap Februaries and leading blanks', async ({ page }) => {
  await openApp(page, '2026-01-15');
  await page.getByRole('button', { name: 'Dismiss Sample' }).click();
  await page.goto('/#/calendar');
  await expect(title(page)).toHaveText('January 2026');
  await page.getByRole('button', { name: 'Previous month' }).click();
  await expect(title(page)).toHaveText('December 2025');
  await expect(page.locator('.calendar-day.today')).toHaveCount(0);
  await page.getByRole('button', { name: 'Next month' }).click();
  await expect(title(page)).toHaveText('January 2026');
  await expect(page.locator('.calendar-day.today')).toHaveCount(1);

  const expectations: [steps: number, title: string, buttons: number, blanks: number][] = [
    // From January 2026, go back to the months worth checking.
    [-11, 'February 2025', 28, 6], // starts on a Saturday
    [-12, 'February 2024', 29, 4],
    [+7, 'September 2024', 30, 0], // starts on a Sunday
  ];
  for (const [steps, name, buttons, blanks] of expectations) {
    const label = steps < 0 ? 'Previous month' : 'Next month';
    for (let i = 0; i < Math.abs(steps); i++)
      await page.getByRole('button', { name: label }).click();
    await expect(title(page)).toHaveText(name);
    await expect(days(page)).toHaveCount(buttons);
    await expect(page.locator('.calendar-day.empty')).toHaveCount(blanks);
  }
  await page.getByRole('button', { name: 'Go to Today' }).click();
  await expect(title(page)).toHaveText('January 2026');
});

test("the user's month: initial month again on return, kept after saving a day", async ({
  page,
}) => {
  await openApp(page, '2025-03-10');
  await seedDays(page, [
    ...cycle('2025-02-01', 28, (d) => (d === 5 ? { intercourse: true } : {})),
    ...cycle('2025-03-01', 3),
  ]);
  await page.goto('/#/calendar');
  await expect(title(page)).toHaveText('March 2025');
  await expect(day(page, '2025-03-01')).toHaveClass(/cycle-start/);
  await expect(day(page, '2025-03-10')).toHaveClass(/today/);
  await page.getByRole('button', { name: 'Previous month' }).click();
  await expect(day(page, '2025-02-05').locator('.calendar-intercourse')).toHaveCount(1);
  await expect(day(page, '2025-02-01')).toHaveClass(/cycle-start/);

  // A tap on an empty future day records it, and the month stays.
  await page.getByRole('button', { name: 'Previous month' }).click();
  await expect(title(page)).toHaveText('January 2025');
  await day(page, '2025-01-20').click();
  const dialog = page.locator('.modal-content');
  await expect(dialog).toContainText('New Observation');
  await dialog.getByRole('button', { name: /^2 - Damp/ }).click();
  await dialog.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(day(page, '2025-01-20')).toHaveClass(/has-obs/);
  await expect(title(page)).toHaveText('January 2025');

  await page.getByRole('button', { name: 'Insights' }).click();
  await page.getByRole('button', { name: 'Calendar' }).click();
  await expect(title(page)).toHaveText('March 2025');
});

test("in sample mode a tap edits into the store; the sample chart's edits never show here", async ({
  page,
}) => {
  await openApp(page, '2026-12-15');
  // Edit a sample day on the chart first: the calendar must not show it.
  await page.locator('.cycle-row').nth(1).locator('td').nth(4).locator('.stamp').click();
  await page
    .locator('.modal-content')
    .getByRole('button', { name: /^H - Heavy/ })
    .click();
  await page.locator('.modal-content').getByRole('button', { name: 'Save', exact: true }).click();
  await page.goto('/#/calendar');
  await day(page, '2025-01-05').click();
  const dialog = page.locator('.modal-content');
  await expect(dialog).toContainText('Edit Observation');
  await expect(dialog.getByRole('button', { name: /^VL - Very Light/ })).toHaveAttribute(
    'aria-pressed',
    'true',
  );
  await dialog.getByRole('button', { name: 'Save', exact: true }).click();
  // Now the store has a day: the calendar shows the user's data, not the sample.
  await expect(page.locator('.calendar-day.has-obs')).toHaveCount(1);
  await expect(day(page, '2025-01-05')).toHaveClass(/cycle-start/);
  await expect(page.getByRole('button', { name: 'Go to Today' })).toBeVisible();
});
