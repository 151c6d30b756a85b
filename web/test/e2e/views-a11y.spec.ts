// Accessibility of the chart, calendar, day detail and insights screens, with data in both themes.
import AxeBuilder from '@axe-core/playwright';
import { expect, test, type Page } from './real-service';
import { cycle, openApp, seedDays } from './views-fixtures';

/** Serious or critical axe findings on the page as it stands. */
async function seriousFindings(page: Page): Promise<string[]> {
  const results = await new AxeBuilder({ page }).analyze();
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

for (const scheme of ['light', 'dark'] as const) {
  test(`the four screens pass axe in ${scheme}`, async ({ page }) => {
    test.slow();
    await page.emulateMedia({ colorScheme: scheme });
    await openApp(page, '2025-03-10');
    expect(await seriousFindings(page)).toEqual([]);
    await seedDays(page, [
      ...cycle('2025-01-01', 29, (d) =>
        d === 14 ? { mucusStretch: '10', isPeakDay: true, intercourse: true } : {},
      ),
      ...cycle('2025-01-30', 30),
      ...cycle('2025-03-01', 8),
    ]);
    for (const path of ['/', '/calendar', '/day/2025-01-14', '/insights']) {
      await page.goto(`/#${path}`);
      await page.locator('#main-content > *').first().waitFor();
      expect(await seriousFindings(page), path).toEqual([]);
    }
  });
}
