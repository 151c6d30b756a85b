// Steps of the Settings tests: pressing Data Management's buttons and catching what they hand over.
import { expect, type Page } from '@playwright/test';

/** Presses a button that downloads a file and returns the file's name and text. */
export async function downloadFrom(
  page: Page,
  button: string,
): Promise<{ name: string; text: string }> {
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: button, exact: true }).click();
  const file = await download;
  const stream = await file.createReadStream();
  const chunks: Buffer[] = [];
  for await (const chunk of stream) chunks.push(chunk as Buffer);
  return { name: file.suggestedFilename(), text: Buffer.concat(chunks).toString('utf8') };
}

/** Presses "Import Data (JSON)", chooses a file with the text, and returns the alert's text. */
export async function importThroughSettings(page: Page, text: string): Promise<string> {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import Data (JSON)' }).click();
  const alert = page.waitForEvent('dialog');
  await (
    await chooser
  ).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(text) });
  const dialog = await alert;
  const message = dialog.message();
  await dialog.accept();
  return message;
}

/** Opens Settings and waits until its last line is drawn. */
export async function openSettings(page: Page): Promise<void> {
  await page.goto('/#/settings');
  await expect(page.locator('.settings-version')).toBeVisible();
}
