// The day detail: its rows, stepping from day to day, and recording, editing and deleting from it.
import { expect, test, type Page } from './real-service';
import { openApp, seedDays } from './views-fixtures';

const rows = async (page: Page) =>
  page
    .locator('.day-row')
    .evaluateAll((nodes) =>
      nodes.map(
        (n) =>
          `${n.querySelector('.day-row-label')?.textContent}: ${n.querySelector('.day-row-value')?.textContent}`,
      ),
    );

test('shows the rows of a recorded day', async ({ page }) => {
  await openApp(page, '2025-03-20');
  await seedDays(page, [
    { date: '2025-03-01', bleeding: 'L', brown: true },
    {
      date: '2025-03-12',
      mucusStretch: '10DL',
      mucusCharacteristics: ['K', 'L'],
      frequency: 'AD',
      isPeakDay: true,
    },
  ]);
  await page.goto('/#/day/2025-03-01');
  await expect(page.locator('.day-title')).toHaveText('Sat, Mar 1');
  await expect
    .poll(() => rows(page))
    .toEqual(['Code: L B', 'Stamp: red', 'Bleeding: L — Light', 'Brown: Yes']);
  await expect(page.locator('.day-stamp-panel .stamp')).toHaveClass(/stamp-lg/);

  await page.goto('/#/day/2025-03-12');
  await expect
    .poll(() => rows(page))
    .toEqual([
      'Code: 10DLKL AD',
      'Stamp: whiteBabyP',
      'Mucus: 10DL — Damp / Lubricative',
      'Characteristics: K (Clear), L (Lubricative)',
      'Frequency: AD — All Day',
      'Peak Day: Yes',
    ]);
});

test('steps across month and year ends, recorded or not', async ({ page }) => {
  await openApp(page, '2025-03-20', '/day/2025-03-01');
  await expect(page.locator('.day-title')).toHaveText('Sat, Mar 1');
  await page.getByRole('button', { name: 'Previous day' }).click();
  await expect(page).toHaveURL(/#\/day\/2025-02-28$/);
  await expect(page.locator('.day-title')).toHaveText('Fri, Feb 28');

  await page.goto('/#/day/2024-12-31');
  await expect(page.locator('.empty-state h2')).toHaveText('No Observation');
  await page.getByRole('button', { name: 'Next day' }).click();
  await expect(page).toHaveURL(/#\/day\/2025-01-01$/);
  await expect(page.locator('.day-title')).toHaveText('Wed, Jan 1');
});

test('records an empty day, edits it, and deletes it once she confirms', async ({ page }) => {
  await openApp(page, '2025-03-20', '/day/2025-03-05');
  await expect(page.locator('.empty-state p')).toHaveText('No data recorded for this day.');
  await page.getByRole('button', { name: 'Add Observation', exact: true }).click();
  const dialog = page.locator('.modal-content');
  await expect(dialog.getByLabel('Observation date')).toHaveValue('2025-03-05');
  await dialog.getByRole('button', { name: /^M - Moderate/ }).click();
  await dialog.getByRole('button', { name: 'Save', exact: true }).click();
  await expect.poll(() => rows(page)).toEqual(['Code: M', 'Stamp: red', 'Bleeding: M — Moderate']);

  // Closing without saving changes nothing.
  await page.getByRole('button', { name: 'Edit' }).click();
  await dialog.getByRole('button', { name: /^H - Heavy/ }).click();
  await page.keyboard.press('Escape');
  await expect(dialog).toHaveCount(0);
  expect(await rows(page)).toEqual(['Code: M', 'Stamp: red', 'Bleeding: M — Moderate']);

  await page.getByRole('button', { name: 'Edit' }).click();
  await dialog.getByRole('button', { name: /^H - Heavy/ }).click();
  await dialog.getByRole('button', { name: 'Save', exact: true }).click();
  await expect.poll(() => rows(page)).toEqual(['Code: H', 'Stamp: red', 'Bleeding: H — Heavy']);

  page.once('dialog', (question) => void question.dismiss());
  await page.getByRole('button', { name: 'Delete' }).click();
  await expect.poll(() => rows(page)).toEqual(['Code: H', 'Stamp: red', 'Bleeding: H — Heavy']);
  page.once('dialog', (question) => {
    expect(question.message()).toBe('Delete this day’s observation?');
    void question.accept();
  });
  await page.getByRole('button', { name: 'Delete' }).click();
  await expect(page.locator('.empty-state h2')).toHaveText('No Observation');
  await page.goto('/#/');
  // The only day is gone, so are the cycles: the sample chart is back.
  await expect(page.locator('.sample-banner')).toBeVisible();
});

test.describe('an address that names no real day', () => {
  for (const date of ['2025-02-30', 'tomorrow', '2025-1-5']) {
    test(`"${date}" offers the way back and never records`, async ({ page }) => {
      await openApp(page, '2025-03-20', `/day/${date}`);
      await expect(page.locator('.day-row')).toHaveCount(0);
      await expect(page.getByRole('button', { name: 'Add Observation', exact: true })).toHaveCount(
        0,
      );
      await page.getByRole('button', { name: 'Back to Chart' }).click();
      await expect(page).toHaveURL(/#\/$/);
      await expect(page.locator('.chart-container')).toBeVisible();
    });
  }
});
