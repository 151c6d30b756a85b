// What the screens must look like at phone size: calendar days visible in the dark theme, the
// cycle-start bar, the heart and the stamp clear of the day number and the cell's rounding at every
// phone width, and the chart's
// label column covering what scrolls beneath it without fading column 1 when nothing scrolled.
import { expect, test, type Locator } from './real-service';
import { cycle, openApp, seedDays, type SeedDay } from './views-fixtures';

const box = async (locator: Locator) => (await locator.boundingBox())!;

test.use({ viewport: { width: 390, height: 844 } });

type Box = { x: number; y: number; width: number; height: number };

const overlaps = (a: Box, b: Box) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/** The cycle-start bar of a day cell, drawn by its ::before, in page coordinates. */
const barBox = (day: Locator) =>
  day.evaluate((n) => {
    const cell = n.getBoundingClientRect();
    const bar = getComputedStyle(n, '::before');
    const width = parseFloat(bar.width);
    return {
      x: cell.x + cell.width / 2 - width / 2,
      y: cell.y + parseFloat(bar.top),
      width,
      height: parseFloat(bar.height),
    };
  });

// Phones from the narrowest still sold to the common sizes, and a desktop window.
for (const width of [320, 360, 390, 430, 1280]) {
  test(`calendar days at ${width}px: bar, number, heart and stamp stay clear of each other`, async ({
    page,
  }) => {
    await page.setViewportSize({ width, height: 844 });
    await page.emulateMedia({ colorScheme: 'dark' });
    await openApp(page, '2025-03-10', '/calendar');
    await seedDays(page, [
      ...cycle('2025-03-01', 9, (d) => (d === 1 ? { intercourse: true } : {})),
      ...cycle('2025-03-10', 21),
    ]);
    await page.goto('/#/calendar');
    const first = page.locator('[data-date="2025-03-01"]');
    await expect(first).toHaveClass(/cycle-start/);
    expect(await first.evaluate((n) => getComputedStyle(n).boxShadow)).toMatch(
      /rgba\(255, 255, 255/,
    );

    // A one-digit and a two-digit day, each starting a cycle.
    for (const day of [first, page.locator('[data-date="2025-03-10"]')]) {
      const bar = await barBox(day);
      const cell = await box(day);
      const number = await box(day.locator('.calendar-day-num'));
      const stamp = await box(day.locator('.calendar-stamp'));
      expect(overlaps(bar, number), 'bar and day number').toBe(false);
      expect(overlaps(number, stamp), 'day number and stamp').toBe(false);
      expect(stamp.width, 'the stamp stays round').toBeCloseTo(stamp.height, 1);
      expect(stamp.y + stamp.height, 'the stamp inside its cell').toBeLessThanOrEqual(
        cell.y + cell.height + 0.5,
      );
    }

    // The heart's box lies inside the cell where the rounded corner no longer cuts it, clear of the bar.
    const cell = await box(first);
    const heart = await box(first.locator('.calendar-intercourse'));
    expect(overlaps(heart, await barBox(first)), 'heart and bar').toBe(false);
    // The cell's rounding, min(22px, 28%), leaves the corner of the heart's box uncut.
    const radius = Math.min(22, 0.28 * cell.width);
    const inward = { x: radius - (heart.x - cell.x), y: radius - (heart.y - cell.y) };
    if (inward.x > 0 && inward.y > 0)
      expect(Math.hypot(inward.x, inward.y), 'heart inside the rounding').toBeLessThanOrEqual(
        radius + 0.5,
      );
  });
}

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

/** The first days of `count` completed cycles of 24 to 40 days and of the open one after them. */
function cycleStarts(count: number): SeedDay[] {
  const starts: SeedDay[] = [];
  const day = new Date(2016, 0, 1);
  for (let i = 0; i <= count; i++) {
    const date = `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
    starts.push({ date, bleeding: 'H' });
    day.setDate(day.getDate() + 24 + ((i * 7) % 17));
  }
  return starts;
}

for (const completed of [20, 115]) {
  test(`the trend labels of ${completed} completed cycles do not overlap`, async ({ page }) => {
    await openApp(page, '2026-12-15', '/insights');
    await seedDays(page, cycleStarts(completed));
    await expect(page.locator('.insights-bar')).toHaveCount(completed);
    const labels = await page
      .locator('.insights-bar-label')
      .evaluateAll((nodes) => nodes.map((node) => node.getBoundingClientRect().toJSON() as Box));
    expect(labels.length).toBeGreaterThan(0);
    for (const [i, a] of labels.entries())
      for (const b of labels.slice(i + 1))
        expect(overlaps(a, b), JSON.stringify([a, b])).toBe(false);
  });
}
