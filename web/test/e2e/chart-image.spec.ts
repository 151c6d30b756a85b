// The chart as a picture and on paper: the PNG's size, the failure without a chart, and the print look.
import { expect, test, type Page } from './real-service';
import { openSettings } from './settings-helpers';
import { cycle, openApp, seedDays } from './views-fixtures';

/** Width and height from a PNG's header (IHDR). */
function pngSize(bytes: Buffer): { width: number; height: number } {
  expect(bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

async function savedImage(page: Page): Promise<{ name: string; width: number; height: number }> {
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Save Chart Image' }).click();
  const file = await download;
  // The toast stays three seconds: it is looked for before the file is read, which can take
  // longer on a busy machine.
  await expect(page.locator('.toast-success')).toHaveText('Chart image saved');
  const chunks: Buffer[] = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk as Buffer);
  return { name: file.suggestedFilename(), ...pngSize(Buffer.concat(chunks)) };
}

/** The chart container's laid-out box when the chart is drawn 2000px wide, as the picture sees it. */
async function chartBoxAt2000(page: Page): Promise<{ width: number; height: number }> {
  await page.setViewportSize({ width: 2100, height: 900 });
  await page.goto('/#/chart');
  await page.evaluate(() => {
    document.getElementById('main-content')!.style.cssText =
      'width:2000px;max-width:none;padding:0';
  });
  const box = page.locator('.chart-container');
  await expect(box).toBeVisible();
  return box.evaluate((node: HTMLElement) => ({
    width: node.scrollWidth,
    height: node.offsetHeight,
  }));
}

test('the sample chart is saved 4000 pixels wide and twice its height tall', async ({ page }) => {
  await openApp(page, '2026-12-15', '/settings');
  await openSettings(page);
  const image = await savedImage(page);
  expect(image.name).toBe('creighton-chart-2026-12-15.png');
  expect(image.width).toBe(4000);
  await expect(page.getByRole('button', { name: 'Save Chart Image' })).toBeEnabled();
  expect(await page.locator('body > div[style*="-9999px"]').count()).toBe(0);
  const box = await chartBoxAt2000(page);
  expect(image.height).toBe(2 * box.height);
});

test('a 45-day cycle at normal zoom widens the picture to the whole table', async ({ page }) => {
  await openApp(page, '2025-04-20', '/settings');
  await seedDays(page, [...cycle('2025-01-01', 45), ...cycle('2025-02-15', 20)]);
  await openSettings(page);
  const image = await savedImage(page);
  const box = await chartBoxAt2000(page);
  expect(box.width).toBeGreaterThan(2000);
  expect(image.width).toBeGreaterThan(4000);
  expect(image.width).toBe(2 * box.width);
});

test('without a chart the picture fails with a message and leaves the page as it was', async ({
  page,
}) => {
  await openApp(page, '2026-12-15', '/settings');
  await page.evaluate(() => localStorage.setItem('sampleDismissed', 'true'));
  await openSettings(page);
  const errors: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.getByRole('button', { name: 'Save Chart Image' }).click();
  await expect(page.locator('.toast-error')).toHaveText('Could not save image');
  await expect(page.getByRole('button', { name: 'Save Chart Image' })).toBeEnabled();
  expect(await page.locator('body > div[style*="-9999px"]').count()).toBe(0);
  expect(errors.join('\n')).toContain('Failed to export chart image');
});

test('Print Chart shows the whole chart before the print dialog opens, in the print look', async ({
  page,
}) => {
  await page.addInitScript(() => {
    window.print = () => {
      const rows = document.querySelectorAll('.chart-table tbody tr').length;
      (window as unknown as { printed: unknown }).printed = { rows, hash: location.hash };
    };
  });
  await openApp(page, '2025-04-20', '/settings');
  await seedDays(page, [
    ...cycle('2025-01-01', 28),
    ...cycle('2025-01-29', 30),
    ...cycle('2025-02-28', 29),
    ...cycle('2025-03-29', 12),
  ]);
  await openSettings(page);
  await page.getByRole('button', { name: 'Print Chart' }).click();
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { printed: unknown }).printed))
    .toEqual({ rows: 4, hash: '#/chart' });

  await page.emulateMedia({ media: 'print' });
  for (const hidden of ['.header', '.bottom-nav', '.fab'])
    await expect(page.locator(hidden)).toBeHidden();
  const look = await page.evaluate(() => {
    const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
    return {
      overflow: style('.chart-container').overflowX,
      radius: style('.chart-container').borderRadius,
      spacing: style('.chart-table').borderSpacing,
      rowBreak: style('.cycle-row').breakInside,
      label: style('.cycle-label-cell').position,
      colours: style('.stamp-circle').printColorAdjust,
      background: style('body').backgroundColor,
    };
  });
  expect(look).toEqual({
    overflow: 'visible',
    radius: '0px',
    spacing: '0px 4px',
    rowBreak: 'avoid',
    label: 'static',
    colours: 'exact',
    background: 'rgb(255, 255, 255)',
  });
  const pdf = await page.pdf();
  expect(pdf.subarray(0, 4).toString('latin1')).toBe('%PDF');
});
