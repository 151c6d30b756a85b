// Shared set-up for the screen tests: a fixed clock, the welcome steps answered, and days written to the real store.
import type { Page } from '@playwright/test';

export interface SeedDay {
  date: string;
  bleeding?: string;
  brown?: boolean;
  mucusStretch?: string;
  mucusCharacteristics?: string[];
  frequency?: string;
  isPeakDay?: boolean;
  isCycleStart?: boolean;
  intercourse?: boolean;
  notes?: string;
}

/** Fixes today (local noon of `today`) and skips the first-start notices before any page script runs. */
export async function openApp(page: Page, today: string, path = '/'): Promise<void> {
  await page.clock.setFixedTime(new Date(`${today}T12:00:00`));
  await page.addInitScript(() => {
    if (!localStorage.getItem('disclaimerDismissed'))
      localStorage.setItem('disclaimerDismissed', '1');
    if (!localStorage.getItem('cookieConsent')) localStorage.setItem('cookieConsent', 'declined');
  });
  await page.goto(`/#${path}`);
}

/**
 * Writes days straight into the store the application created, then reloads so that the start-up
 * evaluation derives cycles, peak days and stamps from them, exactly as for days saved in the dialog.
 */
export async function seedDays(page: Page, days: SeedDay[]): Promise<void> {
  await page.locator('#main-content').waitFor();
  await page.evaluate(async (records) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('OvuLedger');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const tx = db.transaction('observations', 'readwrite');
    const store = tx.objectStore('observations');
    for (const day of records) {
      store.put({
        isPeakDay: false,
        intercourse: false,
        stamp: 'green',
        updatedAt: new Date().toISOString(),
        ...day,
      });
    }
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, days);
  await page.reload();
  await page.locator('#main-content').waitFor();
}

/** `count` consecutive days from `start`, each a plain dry day unless `pick` says otherwise. */
export function run(
  start: string,
  count: number,
  pick: (day: number) => Partial<SeedDay> = () => ({}),
): SeedDay[] {
  const [y, m, d] = start.split('-').map(Number) as [number, number, number];
  return Array.from({ length: count }, (_, i) => {
    const date = new Date(y, m - 1, d + i);
    const key = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
    const day = { date: key, mucusStretch: '0', frequency: 'x1', ...pick(i + 1) };
    return Object.fromEntries(
      Object.entries(day).filter(([, v]) => v !== undefined),
    ) as unknown as SeedDay;
  });
}

/** A whole cycle of `length` days from `start`: bleeding H on days 1 to 3 and dry days after. */
export function cycle(
  start: string,
  length: number,
  pick: (day: number) => Partial<SeedDay> = () => ({}),
): SeedDay[] {
  return run(start, length, (day) => ({
    ...(day <= 3 ? { bleeding: 'H', mucusStretch: undefined } : {}),
    ...pick(day),
  }));
}
