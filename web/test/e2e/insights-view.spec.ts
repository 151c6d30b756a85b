// The insights screen: empty state, summary figures and the trend bars drawn from the store.
import { expect, test, type Page } from './real-service';
import { cycle, openApp, run, seedDays } from './views-fixtures';

const stats = (page: Page) =>
  page
    .locator('.insights-stat')
    .evaluateAll((nodes) =>
      nodes.map(
        (n) =>
          `${n.querySelector('.insights-stat-label')?.textContent}: ${n.querySelector('.insights-stat-value')?.textContent}`,
      ),
    );

test('shows the empty state when only the sample exists', async ({ page }) => {
  await openApp(page, '2026-12-15', '/insights');
  await expect(page.locator('.empty-state h2')).toHaveText('No Insights Yet');
  await expect(page.locator('.card')).toHaveCount(0);
});

test('only the current cycle: counts, no average and no trend', async ({ page }) => {
  await openApp(page, '2025-03-10');
  await seedDays(page, run('2025-03-01', 4));
  await page.goto('/#/insights');
  await expect.poll(() => stats(page)).toEqual(['Cycles recorded: 1', 'Observations: 4']);
  await expect(page.locator('.insights-trend')).toHaveCount(0);
});

test('29 and 30 days average to 30; bars, labels and latest peak from the last cycle that has one', async ({
  page,
}) => {
  await openApp(page, '2025-03-10');
  await seedDays(page, [
    ...cycle('2025-01-01', 29, (d) => (d === 14 ? { mucusStretch: '10', isPeakDay: true } : {})),
    ...cycle('2025-01-30', 30),
    ...cycle('2025-03-01', 3),
  ]);
  await page.goto('/#/insights');
  await expect
    .poll(() => stats(page))
    .toEqual([
      'Cycles recorded: 3',
      'Observations: 62',
      'Average cycle length: 30 days',
      'Latest peak day: Jan 14',
    ]);
  const chart = page.getByRole('img', { name: 'Cycle length trend across 2 completed cycles' });
  await expect(chart).toHaveAttribute('viewBox', '0 0 320 180');
  const bars = await chart
    .locator('rect')
    .evaluateAll((r) =>
      r.map((e) => ['x', 'y', 'width', 'height'].map((a) => Number(e.getAttribute(a)))),
    );
  expect(bars[1]).toEqual([222, 16, 36, 142]);
  expect(bars[0]![3]).toBeCloseTo((29 / 30) * 142);
  await expect(chart.locator('text')).toHaveText(['29', '1', '30', '2']);
});
