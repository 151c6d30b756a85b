// Steps shared by the tests of the offline web app.
import { expect, type Page } from '@playwright/test';

/** Waits until the offline worker is active, its files are cached, and it controls the page. */
export async function workerInControl(page: Page): Promise<void> {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (navigator.serviceWorker.controller) return;
    await new Promise((resolve) =>
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }),
    );
  });
}

/** Records today as a stretchy mucus day with the entry dialog and waits for its stamp. */
export async function recordToday(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Add observation for today' }).click();
  const sheet = page.getByRole('dialog');
  await sheet.getByRole('button', { name: '10 - Stretchy (1"+)', exact: true }).click();
  await sheet.getByRole('button', { name: 'Save', exact: true }).click();
  await expect(sheet).toHaveCount(0);
  await expect(page.locator('.chart-table .stamp').first()).toBeVisible();
}

/** The dates of the observations in the page's local store. */
export function storedDates(page: Page): Promise<string[]> {
  return page.evaluate(
    () =>
      new Promise<string[]>((resolve, reject) => {
        const open = indexedDB.open('OvuLedger');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const read = open.result.transaction('observations').objectStore('observations').getAll();
          read.onerror = () => reject(read.error);
          read.onsuccess = () => {
            open.result.close();
            resolve((read.result as { date: string }[]).map((day) => day.date));
          };
        };
      }),
  );
}
