// Screenshots of the pages at phone and desktop sizes in both themes, for looking at by eye.
// To add a screen, append a shot: a name and the steps that bring the page to the state to capture.
import { expect, test, type Page } from '@playwright/test';
import { join } from 'node:path';

interface Shot {
  name: string;
  /** Steps from a fresh page (empty store) to the state to capture. */
  prepare: (page: Page) => Promise<void>;
}

const outDir = join(import.meta.dirname, '..', '..', 'build', 'screenshots');
const sizes = [
  { width: 390, height: 844 },
  { width: 1100, height: 820 },
];
const schemes = ['light', 'dark'] as const;

async function acknowledged(page: Page, fragment = ''): Promise<void> {
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`/${fragment}`);
  await expect(page.locator('#main-content')).toBeAttached();
}

const shots: Shot[] = [
  { name: 'frame', prepare: (page) => acknowledged(page) },
  {
    name: 'welcome',
    prepare: async (page) => {
      await page.goto('/');
      await expect(page.getByRole('button', { name: 'I Understand' })).toBeVisible();
    },
  },
];

for (const shot of shots) {
  for (const size of sizes) {
    for (const scheme of schemes) {
      const name = `${shot.name}-${size.width}x${size.height}-${scheme}`;
      test(name, async ({ page }) => {
        await page.setViewportSize(size);
        await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
        await shot.prepare(page);
        await page.evaluate(() => document.fonts.ready);
        await page.waitForTimeout(300);
        await page.screenshot({ path: join(outDir, `${name}.png`) });
      });
    }
  }
}
