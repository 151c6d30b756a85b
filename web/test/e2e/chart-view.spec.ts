// The chart screen as a user meets it: the sample for a new user, her own cycles, zoom and the explanation card.
import { expect, test, type Locator, type Page } from './real-service';
import { cycle, openApp, run, seedDays } from './views-fixtures';

const rows = (page: Page) => page.locator('.chart-table tbody tr.cycle-row');
const cells = (row: Locator) => row.locator('td');

/** Kinds of a row's day cells as a run-length text, e.g. "stamp×3 placeholder×1 blank×31". */
async function rowKinds(row: Locator): Promise<string> {
  return row.evaluate((tr) => {
    const kinds = [...tr.querySelectorAll('td')].flatMap((td) => {
      const kind = td.classList.contains('chart-empty')
        ? 'beyond'
        : td.querySelector('.chart-placeholder')
          ? 'placeholder'
          : td.querySelector('.stamp')
            ? 'stamp'
            : 'blank';
      return Array<string>(td.colSpan).fill(kind);
    });
    const out: string[] = [];
    for (let i = 0; i < kinds.length;) {
      let j = i;
      while (kinds[j] === kinds[i]) j++;
      out.push(`${kinds[i]}×${j - i}`);
      i = j;
    }
    return out.join(' ');
  });
}

test.describe('sample chart for a new user', () => {
  test('shows both sample cycles, newest on top, tinted peaks and scrolled to the newest stamp', async ({
    page,
  }) => {
    await page.setViewportSize({ width: 390, height: 844 });
    await openApp(page, '2026-12-15');
    await expect(page.locator('.sample-banner')).toContainText('Sample Chart');
    await expect(page.getByRole('button', { name: 'Dismiss Sample' })).toBeVisible();
    await expect(page.locator('.chart-legend .legend-item')).toHaveText([
      'Dry / Infertile',
      'Bleeding',
      'Fertile (Mucus)',
      'Yellow Stamp',
      '🐣Fertile day',
      '❤️Intercourse',
    ]);
    await expect(page.locator('.chart-header th')).toHaveCount(36);
    await expect(rows(page)).toHaveCount(2);
    await expect(rows(page).nth(0).locator('.cycle-label')).toHaveText('#2Jan 3031d');
    await expect(rows(page).nth(1).locator('.cycle-label')).toHaveText('#1Jan 129d');
    expect(await rowKinds(rows(page).nth(0))).toBe('stamp×31 beyond×4');
    expect(await rowKinds(rows(page).nth(1))).toBe('stamp×29 beyond×6');
    for (const [row, day] of [
      [0, 16],
      [1, 14],
    ] as const) {
      await expect(rows(page).nth(row).locator('.chart-peak-col')).toHaveCount(1);
      await expect(cells(rows(page).nth(row)).nth(day - 1)).toHaveClass(/chart-peak-col/);
    }
    const scroller = page.locator('.chart-container');
    await expect.poll(() => scroller.evaluate((e) => e.scrollLeft)).toBeGreaterThan(0);
    const day31 = cells(rows(page).nth(0)).nth(30);
    const [box, view] = await Promise.all([day31.boundingBox(), scroller.boundingBox()]);
    expect(view!.x + view!.width - (box!.x + box!.width)).toBeGreaterThan(0);
    expect(view!.x + view!.width - (box!.x + box!.width)).toBeLessThan(40);
  });

  test('edits the sample in memory only, until a reload', async ({ page }) => {
    await openApp(page, '2026-12-15');
    const day5 = cells(rows(page).nth(1)).nth(4).locator('.stamp');
    await expect(day5.locator('.stamp-code')).toHaveText('VL 0 x1');
    await day5.click();
    const dialog = page.locator('.modal-content');
    await expect(dialog).toContainText('Edit Observation');
    await dialog.getByRole('button', { name: /^H - Heavy/ }).click();
    await dialog.getByRole('button', { name: 'Save', exact: true }).click();
    await expect(dialog).toHaveCount(0);
    await expect(cells(rows(page).nth(1)).nth(4).locator('.stamp-code')).toHaveText('H');
    // Nothing reached the store: still the sample, and a reload restores it.
    await page.reload();
    await expect(page.locator('.sample-banner')).toBeVisible();
    await expect(cells(rows(page).nth(1)).nth(4).locator('.stamp-code')).toHaveText('VL 0 x1');
  });

  test('dismissing it shows the empty state, also after a reload', async ({ page }) => {
    await openApp(page, '2026-12-15');
    await page.getByRole('button', { name: 'Dismiss Sample' }).click();
    await expect(page.locator('.empty-state h2')).toHaveText('No Observations Yet');
    await expect(page.locator('.empty-state p')).toHaveText(
      'Tap the + button to record your first observation.',
    );
    await page.reload();
    await expect(page.locator('.empty-state h2')).toHaveText('No Observations Yet');
    await expect(page.locator('.chart-table')).toHaveCount(0);
  });

  test('forced over real data, "Show my chart" returns to her chart and clears the flag', async ({
    page,
  }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, run('2025-03-01', 2));
    await page.evaluate(() => localStorage.setItem('forceSampleChart', 'true'));
    await page.reload();
    await page.getByRole('button', { name: 'Show my chart' }).click();
    await expect(page.locator('.sample-banner')).toHaveCount(0);
    await expect(rows(page)).toHaveCount(1);
    expect(await page.evaluate(() => localStorage.getItem('forceSampleChart'))).toBeNull();
  });
});

test.describe("the user's chart", () => {
  test('a 40-day cycle widens every row; a 26-day one ends in beyond-the-cycle cells', async ({
    page,
  }) => {
    await openApp(page, '2025-03-10');
    await seedDays(page, [
      ...cycle('2025-01-01', 26),
      ...cycle('2025-01-27', 40),
      ...cycle('2025-03-08', 3),
    ]);
    await expect(page.locator('.chart-header th')).toHaveCount(41);
    await expect(rows(page)).toHaveCount(3);
    await expect(rows(page).nth(0).locator('.cycle-label')).toHaveText('#3Mar 8');
    expect(await rowKinds(rows(page).nth(1))).toBe('stamp×40');
    expect(await rowKinds(rows(page).nth(2))).toBe('stamp×26 beyond×14');
    expect(await rowKinds(rows(page).nth(0))).toBe('stamp×3 blank×37');
  });

  test('the current cycle gets placeholders up to today, and a placeholder records that day', async ({
    page,
  }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, [
      { date: '2025-03-01', bleeding: 'H' },
      { date: '2025-03-03', bleeding: 'M' },
    ]);
    expect(await rowKinds(rows(page).nth(0))).toBe(
      'stamp×1 placeholder×1 stamp×1 placeholder×1 blank×31',
    );
    await expect(rows(page).nth(0).locator('.cycle-label-len')).toHaveCount(0);
    const day4 = cells(rows(page).nth(0)).nth(3).locator('.chart-placeholder');
    await expect(day4.locator('.stamp-day')).toHaveText('Mar 4');
    await day4.click();
    const dialog = page.locator('.modal-content');
    await expect(dialog).toContainText('New Observation');
    await expect(dialog.getByLabel('Observation date')).toHaveValue('2025-03-04');
    await dialog.getByRole('button', { name: /^L - Light/ }).click();
    await dialog.getByRole('button', { name: 'Save', exact: true }).click();
    await expect
      .poll(() => rowKinds(rows(page).nth(0)))
      .toBe('stamp×1 placeholder×1 stamp×2 blank×31');
  });

  test('a day recorded beyond the columns widens the chart', async ({ page }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, [
      { date: '2025-03-01', bleeding: 'H' },
      { date: '2025-04-09', mucusStretch: '0' },
    ]);
    await expect(page.locator('.chart-header th')).toHaveCount(41);
    expect(await rowKinds(rows(page).nth(0))).toBe('stamp×1 placeholder×38 stamp×1');
  });

  test('only days marked as Peak Day are tinted, not a detected peak', async ({ page }) => {
    await openApp(page, '2025-03-10');
    await seedDays(page, [
      ...cycle('2025-01-01', 28, (d) =>
        d === 12 ? { mucusStretch: '10', mucusCharacteristics: ['K'], isPeakDay: true } : {},
      ),
      ...cycle('2025-01-29', 30, (d) =>
        d === 14 ? { mucusStretch: '10', mucusCharacteristics: ['K'] } : {},
      ),
      ...cycle('2025-02-28', 3),
    ]);
    await expect(rows(page).nth(2).locator('.chart-peak-col')).toHaveCount(1);
    await expect(cells(rows(page).nth(2)).nth(11)).toHaveClass(/chart-peak-col/);
    // The second cycle's Peak Day (day 14) was detected from its mucus, with no day marked: the
    // day after counts as post-peak, yet nothing is tinted.
    await expect(cells(rows(page).nth(1)).nth(14).locator('.stamp')).toHaveClass(
      /stamp-greenBaby1/,
    );
    await expect(rows(page).nth(1).locator('.chart-peak-col')).toHaveCount(0);
  });

  test('a stamp opens its day for editing', async ({ page }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, [{ date: '2025-03-01', bleeding: 'H', intercourse: true }]);
    await cells(rows(page).nth(0)).nth(0).locator('.stamp').click();
    await expect(page.locator('.modal-content')).toContainText('Edit Observation');
  });
});

test.describe('zoom and legend', () => {
  test('trend hides dates and codes, shrinks stamps and survives a reload; normal removes the key', async ({
    page,
  }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, cycle('2025-02-01', 28));
    const zoom = page.getByRole('radiogroup', { name: 'Chart zoom' });
    await expect(zoom.getByRole('radio', { name: 'Normal zoom' })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    const circle = page.locator('.cycle-row .stamp .stamp-circle').first();
    await expect(circle).toHaveCSS('width', '36px');

    await zoom.getByRole('radio', { name: 'Compact zoom — smaller stamps' }).click();
    await expect(page.locator('.chart-container')).toHaveAttribute('data-zoom', 'compact');
    await expect(circle).toHaveCSS('width', '26px');

    await zoom.getByRole('radio', { name: 'Trend view — dense overview' }).click();
    await page.reload();
    await expect(page.locator('.chart-container')).toHaveAttribute('data-zoom', 'trend');
    await expect(page.getByRole('radio', { name: 'Trend view — dense overview' })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    await expect(circle).toHaveCSS('width', '14px');
    await expect(page.locator('.cycle-row .stamp-day').first()).toBeHidden();
    await expect(page.locator('.cycle-row .stamp-code').first()).toBeHidden();

    await page.getByRole('radio', { name: 'Normal zoom' }).click();
    await expect(page.locator('.chart-container')).not.toHaveAttribute('data-zoom');
    expect(await page.evaluate(() => localStorage.getItem('chartZoom'))).toBeNull();
  });

  test('an unknown stored zoom reads as normal', async ({ page }) => {
    await openApp(page, '2026-12-15');
    await page.evaluate(() => localStorage.setItem('chartZoom', 'huge'));
    await page.reload();
    await expect(page.getByRole('radio', { name: 'Normal zoom' })).toHaveAttribute(
      'aria-checked',
      'true',
    );
    await expect(page.locator('.chart-container')).not.toHaveAttribute('data-zoom');
  });

  test('the yellow legend item opens and closes the explanation; tapping the card closes it', async ({
    page,
  }) => {
    await openApp(page, '2025-03-04');
    await seedDays(page, run('2025-03-01', 2));
    const yellow = page.locator('.legend-item', { hasText: 'Yellow Stamp' });
    await yellow.click();
    const card = page.locator('.bip-popup');
    await expect(card).toContainText('Infertile pattern (yellow stamp)');
    await expect(card).toContainText('Is today essentially the same as yesterday?');
    await yellow.click();
    await expect(card).toHaveCount(0);
    await yellow.click();
    await card.click();
    await expect(card).toHaveCount(0);
  });
});
