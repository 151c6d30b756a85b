// A chart of several years draws its newest rows first and the older ones after: whatever happens
// while the older rows are still coming, the chart ends whole, once, and nothing lands elsewhere.
import { resolve } from 'node:path';
import { expect, test, type Page } from './real-service';
import { loadModule } from './module-bundle';
import { openSettings } from './settings-helpers';
import { cycle, openApp, seedDays, type SeedDay } from './views-fixtures';

const today = '2026-12-15';

/** Cycles of 27 to 33 days from `first` (a local date), the last one running to today. */
function cyclesFrom(first: Date): { days: SeedDay[]; cycles: number } {
  const days: SeedDay[] = [];
  const lengths = [28, 30, 33, 27, 31, 29];
  let start = first;
  let cycles = 0;
  for (;;) {
    const key = (date: Date) =>
      `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
    const left = Math.round((new Date(2026, 11, 15).getTime() - start.getTime()) / 86_400_000) + 1;
    const length = lengths[cycles % lengths.length]!;
    cycles++;
    if (left <= length) {
      days.push(...cycle(key(start), left));
      return { days, cycles };
    }
    days.push(...cycle(key(start), length));
    start = new Date(start.getFullYear(), start.getMonth(), start.getDate() + length);
  }
}

/** Two and a half years: more rows than the first batch of a phone's window. */
const chart = cyclesFrom(new Date(2024, 5, 1));
const rows = (page: Page) => page.locator('#main-content .chart-table tbody tr.cycle-row');

/** The cycle numbers of the rows shown, top to bottom. */
const rowNumbers = (page: Page) =>
  page
    .locator('#main-content .cycle-label-num')
    .evaluateAll((nodes) => nodes.map((node) => node.textContent));
const allNumbers = Array.from({ length: chart.cycles }, (_, i) => `#${chart.cycles - i}`);

/** What the page does the moment the chart's first rows are in. */
type MidBuild = { leaveTo: string } | { save: SeedDay };

/**
 * Opens the chart and, as soon as its first rows are in, goes to another screen or saves a day
 * through the real core (as another window would); returns how many rows were in then: fewer than
 * the whole chart shows that the older rows were still to come.
 */
async function whenFirstRowsShow(page: Page, act: MidBuild): Promise<number> {
  return page.evaluate(
    (action) =>
      new Promise<number>((done) => {
        const main = document.getElementById('main-content')!;
        const watch = new MutationObserver(() => {
          const count = main.querySelectorAll('.chart-table tbody tr.cycle-row').length;
          if (count === 0) return;
          watch.disconnect();
          if ('leaveTo' in action) location.hash = action.leaveTo;
          else
            void (
              window as unknown as { core: { observationService: { save(day: unknown): unknown } } }
            ).core.observationService.save(action.save);
          done(count);
        });
        watch.observe(main, { childList: true, subtree: true });
        location.hash = '#/chart';
      }),
    act,
  );
}

test.describe('a long chart', () => {
  test.beforeEach(async ({ page }) => {
    await page.setViewportSize({ width: 390, height: 844 });
    await openApp(page, today, '/calendar');
    await seedDays(page, chart.days);
  });

  test('leaving the chart while its older rows are coming leaves them out of the next screen', async ({
    page,
  }) => {
    const shown = await whenFirstRowsShow(page, { leaveTo: '#/insights' });
    expect(shown).toBeLessThan(chart.cycles);
    await expect(page.locator('.insights-summary')).toContainText(`Cycles recorded${chart.cycles}`);
    // Give the abandoned chart time to have finished, had it gone on.
    await page.evaluate(() => new Promise((done) => setTimeout(done, 1500)));
    await expect(page.locator('#main-content .chart-table')).toHaveCount(0);
    await expect(page.locator('.insights-summary')).toHaveCount(1);

    await page.goto('/#/chart');
    await expect(rows(page)).toHaveCount(chart.cycles);
    expect(await rowNumbers(page)).toEqual(allNumbers);
  });

  test('a day saved elsewhere while the older rows are coming shows, in a chart drawn once', async ({
    page,
  }) => {
    await loadModule(page, resolve(import.meta.dirname, '../../src/core/store/index.ts'), 'core');
    // An old day, in a row that is not among the first, now with intercourse recorded.
    const old = chart.days[40]!;
    const shown = await whenFirstRowsShow(page, { save: { ...old, intercourse: true } });
    expect(shown).toBeLessThan(chart.cycles);
    const stamp = page.locator(`#main-content [data-focus-key="day-${old.date}"]`);
    await expect(stamp).toHaveClass(/has-intercourse/);
    await expect(rows(page)).toHaveCount(chart.cycles);
    expect(await rowNumbers(page)).toEqual(allNumbers);
    await expect(stamp).toHaveCount(1);
  });

  test('Print Chart of a chart still being drawn prints every row', async ({ page }) => {
    await page.evaluate(() => {
      window.print = () => {
        const count = document.querySelectorAll('.chart-table tbody tr').length;
        (window as unknown as { printed: unknown }).printed = count;
      };
    });
    await openSettings(page);
    await page.getByRole('button', { name: 'Print Chart' }).click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { printed: unknown }).printed))
      .toBe(chart.cycles);
  });
});

test('the chart image of a chart still being drawn holds every row', async ({ page }) => {
  // A year of cycles, more than the first batch of a low window, kept short: pictures take a while,
  // half a minute on a busy two-core machine.
  test.setTimeout(90_000);
  const year = cyclesFrom(new Date(2025, 11, 1));
  await page.setViewportSize({ width: 390, height: 400 });
  await openApp(page, today, '/calendar');
  await seedDays(page, year.days);
  await openSettings(page);
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save Chart Image' }).click();
  const chunks: Buffer[] = [];
  for await (const chunk of await (await download).createReadStream()) chunks.push(chunk as Buffer);
  const height = Buffer.concat(chunks).readUInt32BE(20);

  // The whole chart laid out at the picture's width, as the picture is drawn twice its size.
  await page.setViewportSize({ width: 2100, height: 900 });
  await page.goto('/#/chart');
  await page.evaluate(() => {
    document.getElementById('main-content')!.style.cssText =
      'width:2000px;max-width:none;padding:0';
  });
  await expect(rows(page)).toHaveCount(year.cycles);
  const box = await page
    .locator('.chart-container')
    .evaluate((node: HTMLElement) => node.offsetHeight);
  expect(height).toBe(2 * box);
});
