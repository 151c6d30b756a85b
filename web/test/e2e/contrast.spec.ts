// Contrast of text on the accent, danger and red surfaces, read from the real styles in both
// themes. axe cannot measure text on gradients, so the pairs are measured here directly.
import { expect, test, type Locator } from './real-service';
import { openApp, seedDays } from './views-fixtures';

type Rgba = [number, number, number, number];

function parseColours(css: string): Rgba[] {
  return [...css.matchAll(/rgba?\(([^)]+)\)/g)].map((match) => {
    const [r, g, b, a = 1] = match[1]!
      .split(/[,\s/]+/)
      .filter(Boolean)
      .map(Number);
    return [r!, g!, b!, a];
  });
}

/** A translucent colour laid over an opaque one. */
function over([r, g, b, a]: Rgba, [br, bg, bb]: Rgba): Rgba {
  return [r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a), 1];
}

function luminance([r, g, b]: Rgba): number {
  const [lr, lg, lb] = [r, g, b].map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * lr! + 0.7152 * lg! + 0.0722 * lb!;
}

function contrast(a: Rgba, b: Rgba): number {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi! + 0.05) / (lo! + 0.05);
}

/** The lowest contrast of the element's text colour against each colour of its background. */
async function lowestContrast(element: Locator, base: Rgba): Promise<number> {
  // A colour read mid-transition is an interpolation, not always even written as rgb().
  await element.evaluate((node) => Promise.all(node.getAnimations().map((a) => a.finished)));
  const style = await element.evaluate((node) => {
    const computed = getComputedStyle(node);
    return {
      color: computed.color,
      image: computed.backgroundImage,
      background: computed.backgroundColor,
    };
  });
  const text = over(parseColours(style.color)[0]!, base);
  const backgrounds =
    style.image !== 'none' ? parseColours(style.image) : parseColours(style.background);
  return Math.min(...backgrounds.map((colour) => contrast(text, over(colour, base))));
}

for (const scheme of ['light', 'dark'] as const) {
  test(`text on accent, danger and red reaches its contrast in ${scheme}`, async ({ page }) => {
    await page.emulateMedia({ colorScheme: scheme });
    await openApp(page, '2025-03-20', '/day/2025-03-19');
    await seedDays(page, [{ date: '2025-03-19', bleeding: 'L' }]);
    // --surface of the theme: what the sheet's translucent backgrounds lie over.
    const base: Rgba = scheme === 'dark' ? [0x1e, 0x1f, 0x1d, 1] : [0xfb, 0xf9, 0xf7, 1];
    const measured = {
      Edit: await lowestContrast(page.getByRole('button', { name: 'Edit' }), base),
      'Delete of the day': await lowestContrast(page.getByRole('button', { name: 'Delete' }), base),
      'the add button (icon)': await lowestContrast(page.locator('.fab'), base),
    };
    await page.getByRole('button', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog');
    Object.assign(measured, {
      Save: await lowestContrast(dialog.getByRole('button', { name: 'Save', exact: true }), base),
      Delete: await lowestContrast(dialog.getByRole('button', { name: 'Delete' }), base),
      'chosen red toggle': await lowestContrast(
        dialog.getByRole('button', { name: /^L - Light/ }),
        base,
      ),
    });
    for (const [name, ratio] of Object.entries(measured)) {
      const needed = name.includes('icon') ? 3 : 4.5;
      expect(ratio, `${name} in ${scheme}`).toBeGreaterThanOrEqual(needed);
    }
  });
}
