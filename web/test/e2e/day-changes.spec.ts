// A saved or deleted day redraws the screen showing, in this window and in the other windows of
// the application, and a dialog left open on a day changed elsewhere says so before it saves.
import { expect, test, type Page } from './real-service';
import { openApp, seedDays } from './views-fixtures';

const today = '2025-03-20';
const dialog = (page: Page) => page.getByRole('dialog');

async function recordToday(page: Page, code: RegExp): Promise<void> {
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await dialog(page).getByRole('button', { name: code }).click();
  await dialog(page).getByRole('button', { name: 'Save', exact: true }).click();
  await expect(dialog(page)).toHaveCount(0);
}

test('the add button redraws the day detail and the insights showing', async ({ page }) => {
  await openApp(page, today, `/day/${today}`);
  await expect(page.locator('.empty-state h2')).toHaveText('No Observation');
  await recordToday(page, /^L - Light/);
  await expect(page.locator('.day-row').first()).toHaveText(/Code\s*L/);

  await page.goto('/#/insights');
  await expect(page.locator('.insights-stat').nth(1)).toContainText('1');
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  await dialog(page).getByLabel('Observation date').fill('2025-03-19');
  await dialog(page).getByRole('button', { name: 'Save', exact: true }).click();
  await expect(page.locator('.insights-stat').nth(1)).toContainText('2');
});

test('a save in one window redraws the others', async ({ page, context }) => {
  await openApp(page, today, '/insights');
  await expect(page.locator('.empty-state h2')).toHaveText('No Insights Yet');
  const other = await context.newPage();
  await other.clock.setFixedTime(new Date(`${today}T12:00:00`));
  await other.goto(`/#/day/${today}`);
  await expect(other.locator('.empty-state h2')).toHaveText('No Observation');

  await recordToday(page, /^H - Heavy/);
  await expect(other.locator('.day-row').first()).toHaveText(/Code\s*H/);

  other.once('dialog', (question) => void question.accept());
  await other.getByRole('button', { name: 'Delete' }).click();
  await expect(other.locator('.empty-state h2')).toHaveText('No Observation');
  await expect(page.locator('.empty-state h2')).toHaveText('No Insights Yet');
});

test('an edit dialog whose day changed in another window says so before it saves', async ({
  page,
  context,
}) => {
  await openApp(page, today, `/day/${today}`);
  await seedDays(page, [{ date: today, mucusStretch: '2' }]);
  await page.getByRole('button', { name: 'Edit' }).click();
  await dialog(page)
    .getByRole('button', { name: /^L - Light/ })
    .click();

  const other = await context.newPage();
  await other.clock.setFixedTime(new Date(`${today}T12:00:00`));
  await other.goto(`/#/day/${today}`);
  await other.getByRole('button', { name: 'Edit' }).click();
  await dialog(other)
    .getByRole('button', { name: /^VL - Very Light/ })
    .click();
  await dialog(other).getByRole('button', { name: 'Save', exact: true }).click();
  await expect(dialog(other)).toHaveCount(0);

  await expect(dialog(page).getByRole('alert').first()).toHaveText(
    'This day was just changed in another window. Saving replaces that change.',
  );
  await dialog(page).getByRole('button', { name: 'Save', exact: true }).click();
  await expect(dialog(page).locator('.entry-question-text')).toHaveText(
    'This day was changed in another window after you opened it. Save your version anyway?',
  );
  await expect(dialog(page).getByRole('button', { name: 'Cancel' })).toBeFocused();
  await dialog(page).getByRole('button', { name: 'Save Anyway' }).click();
  await expect(dialog(page)).toHaveCount(0);
  await expect(page.locator('.day-row').first()).toHaveText(/Code\s*L\b/);
  await expect(other.locator('.day-row').first()).toHaveText(/Code\s*L\b/);
});
