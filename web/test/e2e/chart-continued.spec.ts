// A cycle longer than the chart's year of columns is shown whole: it continues on the rows below
// its own, in the chart, the share viewer, the picture and the printout, and the arrow keys follow it.
import { resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { loadModule } from './module-bundle';
import { openSettings } from './settings-helpers';
import { cycle, openApp, seedDays, type SeedDay } from './views-fixtures';

const today = '2026-12-15';
/** A breastfeeding cycle of 400 days (day 366 is 2026-10-01, day 400 2026-11-04), then 41 days. */
const longCycle = [...cycle('2025-10-01', 400), ...cycle('2026-11-05', 41)];

const rows = (page: Page) => page.locator('#main-content .chart-table tbody tr');
const labels = (page: Page) =>
  rows(page).evaluateAll((trs) =>
    trs.map((tr) => tr.querySelector('.cycle-label')!.textContent!.replace(/\s+/g, ' ')),
  );

test('a 400-day cycle continues on a second row, and the arrow keys cross between them', async ({
  page,
}) => {
  await openApp(page, today);
  await seedDays(page, longCycle);
  await expect(rows(page)).toHaveCount(3);
  expect(await labels(page)).toEqual(['#2Nov 5', '#1Oct 1400d', '#1continuedfrom day 367']);
  const continued = rows(page).nth(2);
  await expect(continued).toHaveClass(/cycle-row-continued/);
  // Days 367 to 400 are there as stamps, then the rest of the row lies beyond the cycle.
  await expect(continued.locator('.stamp-clickable')).toHaveCount(34);
  await expect(continued.locator('[data-focus-key="day-2026-11-04"]')).toBeVisible();
  await expect(continued.locator('td.chart-empty')).toHaveAttribute('colspan', '332');
  await expect(page.locator('#main-content')).not.toContainText('+34 days');

  await page.locator('[data-focus-key="day-2026-10-01"]').focus();
  await page.keyboard.press('ArrowRight');
  await expect(page.locator('[data-focus-key="day-2026-10-02"]')).toBeFocused();
  await page.keyboard.press('ArrowLeft');
  await expect(page.locator('[data-focus-key="day-2026-10-01"]')).toBeFocused();
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowDown');
  await expect(page.locator('[data-focus-key="day-2026-11-04"]')).toBeFocused();
  // The end of the cycle does not run on into the row of another cycle.
  await page.keyboard.press('ArrowRight');
  await expect(page.locator('[data-focus-key="day-2026-11-04"]')).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('dialog')).toHaveAccessibleName('Edit Observation');
});

test('a mistyped year folds the empty rows of its cycle into one line, and the chart stays small', async ({
  page,
}) => {
  await openApp(page, today);
  const mistyped: SeedDay = { date: '1926-11-19', bleeding: 'H' };
  await seedDays(page, [mistyped, ...longCycle]);
  await expect(rows(page)).toHaveCount(5);
  expect(await labels(page)).toEqual([
    '#3Nov 5',
    '#2Oct 1400d',
    '#2continuedfrom day 367',
    '#1Nov 1936111d',
    '#1continuedfrom day 367',
  ]);
  await expect(rows(page).nth(4).locator('.chart-gap')).toHaveText(
    'Days 367–36,111: nothing recorded',
  );
  expect(await page.locator('#main-content td').count()).toBeLessThan(1500);
});

test('the share viewer shows the whole long cycle on its continued row', async ({ page }) => {
  await openApp(page, today);
  await loadModule(
    page,
    resolve(import.meta.dirname, '../../src/viewer/shared-chart.ts'),
    'viewer',
  );
  await page.evaluate(() => {
    const day = (date: string, cycleId: number) => ({
      date,
      cycleId,
      isPeakDay: false,
      intercourse: false,
      stamp: 'green',
      updatedAt: '2026-12-01T00:00:00.000Z',
    });
    const observations = Array.from({ length: 400 }, (_, i) => {
      const date = new Date(Date.UTC(2025, 9, 1 + i)).toISOString().slice(0, 10);
      return day(date, 1);
    });
    const payload = {
      firstName: 'Ana',
      cycles: [{ id: 1, startDate: '2025-10-01', endDate: '2026-11-05', length: 400 }],
      observations,
    };
    const main = document.getElementById('main-content')!;
    const viewer = (
      window as unknown as {
        viewer: { renderSharedChart(main: HTMLElement, chart: unknown): void };
      }
    ).viewer;
    viewer.renderSharedChart(main, { payload, updatedAt: '2026-12-01T00:00:00.000Z' });
  });
  await expect(rows(page)).toHaveCount(2);
  expect(await labels(page)).toEqual(['#1Oct 1400d', '#1continuedfrom day 367']);
  const last = rows(page).nth(1).locator('[data-focus-key="day-2026-11-04"]');
  await expect(last).toHaveAttribute('title', 'View observation details');
  await last.click();
  await expect(page.getByRole('dialog', { name: 'Observation details' })).toContainText(
    'Nov 4 2026',
  );
});

test('the picture and the printout hold the continued row', async ({ page }) => {
  // A picture of a year-wide chart takes long on a busy machine; trend zoom keeps it within the
  // renderer's largest canvas, at its full pixel ratio.
  test.setTimeout(240_000);
  await page.addInitScript(() => {
    localStorage.setItem('chartZoom', 'trend');
    window.print = () => {
      const continued = document.querySelectorAll('.chart-table .cycle-row-continued').length;
      (window as unknown as { printed: unknown }).printed = continued;
    };
  });
  await openApp(page, today);
  await seedDays(page, longCycle);
  await openSettings(page);
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save Chart Image' }).click();
  const chunks: Buffer[] = [];
  for await (const chunk of await (await download).createReadStream()) chunks.push(chunk as Buffer);
  const png = Buffer.concat(chunks);
  const image = { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };

  await page.getByRole('button', { name: 'Print Chart' }).click();
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { printed: unknown }).printed))
    .toBe(1);
  // The picture is the whole chart container: every column, and three rows tall.
  await page.evaluate(() => {
    document.getElementById('main-content')!.style.cssText =
      'width:2000px;max-width:none;padding:0';
  });
  const box = await page
    .locator('.chart-container')
    .evaluate((node: HTMLElement) => ({ width: node.scrollWidth, height: node.offsetHeight }));
  expect(image).toEqual({ width: 2 * box.width, height: 2 * box.height });
});
