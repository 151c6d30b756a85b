// Loads the export service with the chart view and the core into a page of the served origin.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { loadModule } from './module-bundle';

export type FilesModule = typeof import('./files-under-test');

declare global {
  interface Window {
    files: FilesModule;
  }
}

/** Loads the module into the open page as `window.files`. */
export async function loadFilesModule(page: Page): Promise<void> {
  await loadModule(page, resolve(import.meta.dirname, 'files-under-test.ts'), 'files');
}

/** Every record of the store's three tables with its key, as one text: equal texts, equal stores. */
export function storeSnapshot(page: Page): Promise<string> {
  return page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((done, fail) => {
      const request = indexedDB.open('OvuLedger');
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
    const names = ['cycles', 'observations', 'settings'];
    const tx = db.transaction(names, 'readonly');
    const tables = await Promise.all(
      names.map(
        (name) =>
          new Promise<unknown[]>((done, fail) => {
            const store = tx.objectStore(name);
            const keys = store.getAllKeys();
            const values = store.getAll();
            values.onsuccess = () => done([keys.result, values.result]);
            values.onerror = () => fail(values.error);
          }),
      ),
    );
    db.close();
    return JSON.stringify(tables);
  });
}
