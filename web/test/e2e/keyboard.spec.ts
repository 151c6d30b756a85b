// Using the screens with the keyboard alone: focus stays on the control used (or its replacement)
// after every redraw, the chart is one tab stop with arrow keys inside, and names say what shows.
import { expect, test } from './real-service';
import { cycle, openApp, run, seedDays } from './views-fixtures';

const today = '2025-03-20';

test('zoom buttons keep focus, with arrow keys and with Enter', async ({ page }) => {
  await openApp(page, today);
  await seedDays(page, run('2025-03-01', 5));
  await page.getByRole('radio', { name: 'Normal zoom' }).focus();
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('radio', { name: /^Compact zoom/ })).toBeFocused();
  await expect(page.getByRole('radio', { name: /^Compact zoom/ })).toBeChecked();
  await page.keyboard.press('ArrowLeft');
  await expect(page.getByRole('radio', { name: 'Normal zoom' })).toBeFocused();
  await page.getByRole('radio', { name: /^Trend view/ }).focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('radio', { name: /^Trend view/ })).toBeFocused();
  await expect(page.getByRole('radio', { name: /^Trend view/ })).toBeChecked();
});

test('the step buttons of the day detail and the calendar keep focus', async ({ page }) => {
  await openApp(page, today, `/day/${today}`);
  await page.getByRole('button', { name: 'Next day' }).focus();
  await page.keyboard.press('Enter');
  await expect(page.locator('.day-title')).toHaveText('Fri, Mar 21');
  await expect(page.getByRole('button', { name: 'Next day' })).toBeFocused();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  await expect(page.locator('.day-title')).toHaveText('Thu, Mar 20');
  await expect(page.getByRole('button', { name: 'Previous day' })).toBeFocused();

  await page.goto('/#/calendar');
  await page.getByRole('button', { name: 'Previous month' }).focus();
  await page.keyboard.press('Enter');
  // With no days recorded the calendar opens on the sample's month, January 2025.
  await expect(page.locator('.calendar-title')).toHaveText('December 2024');
  await expect(page.getByRole('button', { name: 'Previous month' })).toBeFocused();
  await page.getByRole('button', { name: 'Next month' }).press('Enter');
  await expect(page.locator('.calendar-title')).toHaveText('January 2025');
  await expect(page.getByRole('button', { name: 'Next month' })).toBeFocused();
});

test('after Save or Delete focus returns to the day used, or to what replaced it', async ({
  page,
}) => {
  await openApp(page, today);
  await seedDays(
    page,
    run('2025-03-18', 1, () => ({ bleeding: 'H' })),
  );
  const day19 = page.getByRole('button', { name: 'Record Mar 19' });
  await day19.focus();
  await page.keyboard.press('Enter');
  await page
    .getByRole('dialog')
    .getByRole('button', { name: /^L - Light/ })
    .click();
  await page.getByRole('dialog').getByRole('button', { name: 'Save', exact: true }).press('Enter');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.locator('[data-focus-key="day-2025-03-19"]')).toHaveClass(/stamp-red/);
  await expect(page.locator('[data-focus-key="day-2025-03-19"]')).toBeFocused();

  await page.goto('/#/day/2025-03-19');
  await page.getByRole('button', { name: 'Edit' }).press('Enter');
  await page.getByRole('dialog').getByRole('button', { name: 'Save', exact: true }).press('Enter');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'Edit' })).toBeFocused();
  page.once('dialog', (question) => void question.accept());
  await page.getByRole('button', { name: 'Delete' }).press('Enter');
  await expect(page.getByRole('button', { name: 'Add Observation', exact: true })).toBeFocused();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').getByRole('button', { name: 'Save', exact: true }).press('Enter');
  await expect(page.getByRole('button', { name: 'Edit' })).toBeFocused();
});

test('the chart is one tab stop; arrow keys move between its days', async ({ page }) => {
  await openApp(page, '2025-04-10');
  await seedDays(page, [
    ...cycle('2025-01-01', 29),
    ...cycle('2025-01-30', 31),
    ...cycle('2025-03-02', 38),
  ]);
  await page.keyboard.press('Tab');
  await expect(
    page.getByRole('button', { name: 'Skip to add observation and navigation' }),
  ).toBeFocused();
  await page.getByRole('radio', { name: 'Normal zoom' }).focus();
  await page.keyboard.press('Tab');
  // The newest recorded day holds the grid's one tab stop.
  await expect(page.locator('[data-focus-key="day-2025-04-08"]')).toBeFocused();
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('button', { name: 'Record Apr 9' })).toBeFocused();
  await page.keyboard.press('ArrowDown');
  await expect(page.locator('[data-focus-key="day-2025-03-01"]')).toBeFocused();
  await page.keyboard.press('Home');
  await expect(page.locator('[data-focus-key="day-2025-01-30"]')).toBeFocused();
  await page.keyboard.press('ArrowUp');
  await expect(page.locator('[data-focus-key="day-2025-03-02"]')).toBeFocused();
  await page.keyboard.press('Tab');
  await expect(page.getByRole('button', { name: 'Add observation for today' })).toBeFocused();
  await page.keyboard.press('Shift+Tab');
  await expect(page.locator('[data-focus-key="day-2025-03-02"]')).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('dialog')).toHaveAccessibleName('Edit Observation');
});

test('stamps and calendar days are named by what they show', async ({ page }) => {
  await openApp(page, today);
  await seedDays(page, [
    { date: '2025-03-18', bleeding: 'H', intercourse: true },
    { date: '2025-03-19', mucusStretch: '0' },
  ]);
  await expect(page.locator('[data-focus-key="day-2025-03-18"]')).toHaveAttribute(
    'aria-label',
    'March 18, H, red stamp, intercourse recorded',
  );
  await expect(page.locator('[data-focus-key="day-2025-03-19"]')).toHaveAttribute(
    'aria-label',
    'March 19, 0, green stamp',
  );
  await page.goto('/#/calendar');
  await expect(page.locator('[data-date="2025-03-18"]')).toHaveAccessibleName(
    'Tue, Mar 18, 2025, H, red stamp, intercourse recorded, cycle starts',
  );
  await expect(page.locator('[data-date="2025-03-21"]')).toHaveAccessibleName('Fri, Mar 21, 2025');
});

test('pinch zoom is allowed and the brand is named by its text', async ({ page }) => {
  await openApp(page, today);
  await expect(page.locator('meta[name="viewport"]')).not.toHaveAttribute(
    'content',
    /user-scalable=no|maximum-scale/,
  );
  await expect(page.locator('.header-brand')).toHaveAccessibleName(/^Vespane\b/);
});
