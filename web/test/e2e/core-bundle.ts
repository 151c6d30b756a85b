// Bundles the charting core in memory so browser tests can load the real module into a page of the
// served origin, without adding a test entry to the shipped build.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { build } from 'vite';

export type Core = typeof import('../../src/core/index');

const modulePath = '/__core-under-test.js';

async function bundleCore(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: resolve(import.meta.dirname, '../../src/core/index.ts'),
        formats: ['es'],
        fileName: 'core',
      },
    },
  });
  const output = Array.isArray(result) ? result[0] : result;
  if (!('output' in output)) throw new Error('the core bundle was not built in memory');
  const chunk = output.output.find((item) => item.type === 'chunk');
  if (!chunk) throw new Error('the core bundle has no chunk');
  return chunk.code;
}

let bundle: Promise<string> | undefined;

/** Opens the served origin in the page and exposes the core module as `window.core`. */
export async function openWithCore(page: Page): Promise<void> {
  bundle ??= bundleCore();
  const code = await bundle;
  await page.route(`**${modulePath}`, (route) =>
    route.fulfill({ body: code, contentType: 'text/javascript' }),
  );
  await page.goto('/');
  await page.evaluate(`import('${modulePath}').then((core) => { window.core = core; })`);
}
