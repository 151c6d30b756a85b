// What the screens must look like at phone size: calendar days visible in the dark theme, the
// cycle-start bar and the heart clear of the day number and the cell's rounding, and the chart's
// label column covering what scrolls beneath it without fading column 1 when nothing scrolled.
import { expect, test, type Locator } from '@playwright/test';
import { cycle, openApp, seedDays } from './views-fixtures';

const box = async (locator: Locator) => (await locator.boundingBox())!;

test.use({ viewport: { width: 390, height: 844 } });

test('calendar days stand out in the dark theme; bar and heart stay clear', async ({ page }) => {
  await page.emulateMedia({ colorScheme: 'dark' });
  await openApp(page, '2025-03-10', '/calendar');
  await seedDays(
    page,
    cycle('2025-03-01', 8, (d) => (d === 1 ? { intercourse: true } : {})),
  );
  await page.goto('/#/calendar');
  const first = page.locator('[data-date="2025-03-01"]');
  await expect(first).toHaveClass(/cycle-start/);
  expect(await first.evaluate((n) => getComputedStyle(n).boxShadow)).toMatch(/rgba\(255, 255, 255/);

  const bar = await first.evaluate((n) => {
    const cell = n.getBoundingClientRect();
    const after = getComputedStyle(n, '::before');
    return { bottom: cell.top + parseFloat(after.top) + parseFloat(after.height) };
  });
  expect(bar.bottom).toBeLessThanOrEqual((await box(first.locator('.calendar-day-num'))).y);

  // The heart's box lies inside the cell where the rounded corner no longer cuts it.
  const cell = await box(first);
  const heart = await box(first.locator('.calendar-intercourse'));
  // The cell's rounding: min(22px, 28%).
  const radius = Math.min(22, 0.28 * cell.width);
  const corner = { x: cell.x + radius, y: cell.y + radius };
  const centre = { x: heart.x + heart.width / 2, y: heart.y + heart.height / 2 };
  expect(Math.hypot(corner.x - centre.x, corner.y - centre.y) + heart.width / 4).toBeLessThan(
    radius,
  );
});

test('the chart labels cover scrolled days and cast a shadow only while scrolled', async ({
  page,
}) => {
  await openApp(page, '2025-03-10');
  await seedDays(page, [...cycle('2025-01-01', 29), ...cycle('2025-01-30', 30)]);
  const scroller = page.locator('.chart-container');
  const label = page.locator('.cycle-label-cell').first();
  await scroller.evaluate((n) => (n.scrollLeft = 0));
  await expect(scroller).not.toHaveClass(/is-scrolled/);
  expect(await label.evaluate((n) => getComputedStyle(n).boxShadow)).toBe('none');

  await scroller.evaluate((n) => (n.scrollLeft = 300));
  await expect(scroller).toHaveClass(/is-scrolled/);
  expect(await label.evaluate((n) => getComputedStyle(n).boxShadow)).not.toBe('none');
  expect((await box(label)).x).toBeLessThanOrEqual((await box(scroller)).x + 0.5);
});
