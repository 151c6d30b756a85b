// Screenshots of the pages at phone and desktop sizes in both themes, for looking at by eye.
// To add a screen, append a shot: a name and the steps that bring the page to the state to capture.
import { expect, test, type Page } from '@playwright/test';
import { join } from 'node:path';
import { loadDialogModule } from '../test/e2e/dialog-bundle';
import { infoShots } from './screenshots-info';
import { viewShots } from './screenshots-views';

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

/** Records a few days through the store and opens one of them in the entry dialog. */
async function editDay(page: Page, date: string, choose: string[]): Promise<void> {
  await acknowledged(page);
  await loadDialogModule(page);
  await page.evaluate(async (d) => {
    const { observationService, openObservationDialog } = window.entry;
    const base = { isPeakDay: false, intercourse: false };
    await observationService.save({ ...base, date: '2025-03-01', bleeding: 'H' });
    await observationService.save({ ...base, date: '2025-03-02', bleeding: 'L' });
    await observationService.save({
      ...base,
      date: d,
      mucusStretch: '10',
      mucusCharacteristics: ['K', 'L'],
      frequency: 'x2',
      intercourse: true,
    });
    await observationService.save({ ...base, date: '2025-03-05', mucusStretch: '2' });
    openObservationDialog({ date: d, existing: await observationService.getByDate(d) });
  }, date);
  for (const name of choose)
    await page.getByRole('dialog').getByRole('button', { name, exact: true }).click();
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
  {
    name: 'entry-new',
    prepare: async (page) => {
      await acknowledged(page);
      await page.getByRole('button', { name: 'Add observation for today' }).click();
      await page.getByRole('button', { name: '6 - Sticky (¼")' }).click();
      await page.getByRole('button', { name: 'C - Cloudy' }).click();
    },
  },
  { name: 'entry-edit', prepare: (page) => editDay(page, '2025-03-03', []) },
  { name: 'entry-heavy', prepare: (page) => editDay(page, '2025-03-03', ['M - Moderate']) },
  ...viewShots,
  { name: 'settings', prepare: (page) => acknowledged(page, '#/settings') },
  {
    name: 'settings-end',
    prepare: async (page) => {
      await acknowledged(page, '#/settings');
      await page.getByText('Vespane v').scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'settings-feedback',
    prepare: async (page) => {
      await acknowledged(page, '#/settings');
      await page.getByRole('button', { name: 'Send Feedback' }).click();
    },
  },
  ...infoShots,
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
