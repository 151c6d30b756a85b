// Loads the entry dialog with the core into a page of the served origin, so tests can open it for
// an existing day.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { loadModule } from './module-bundle';

export type DialogModule = typeof import('./dialog-under-test');

declare global {
  interface Window {
    entry: DialogModule;
  }
}

/** Loads the dialog module into the open page as `window.entry`. */
export async function loadDialogModule(page: Page): Promise<void> {
  await loadModule(page, resolve(import.meta.dirname, 'dialog-under-test.ts'), 'entry');
}
