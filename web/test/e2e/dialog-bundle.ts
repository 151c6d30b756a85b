// Bundles the entry dialog with the core in memory, so tests can open it for an existing day
// in a page of the served origin without adding a test entry to the shipped build.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { build } from 'vite';

export type DialogModule = typeof import('./dialog-under-test');

declare global {
  interface Window {
    entry: DialogModule;
  }
}

const modulePath = '/__dialog-under-test.js';
let bundle: Promise<string> | undefined;

async function bundleDialog(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: resolve(import.meta.dirname, 'dialog-under-test.ts'),
        formats: ['es'],
        fileName: 'dialog',
      },
    },
  });
  const output = Array.isArray(result) ? result[0] : result;
  if (!('output' in output)) throw new Error('the dialog bundle was not built in memory');
  const chunk = output.output.find((item) => item.type === 'chunk');
  if (!chunk) throw new Error('the dialog bundle has no chunk');
  return chunk.code;
}

/** Loads the dialog module into the open page as `window.entry`. */
export async function loadDialogModule(page: Page): Promise<void> {
  bundle ??= bundleDialog();
  const code = await bundle;
  await page.route(`**${modulePath}`, (route) =>
    route.fulfill({ body: code, contentType: 'text/javascript' }),
  );
  await page.evaluate(`import('${modulePath}').then((m) => { window.entry = m; })`);
}
