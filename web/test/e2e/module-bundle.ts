// Bundles a module in memory and loads it into a page of the served origin, so browser tests can
// use real modules without adding a test entry to the shipped build.
import { basename } from 'node:path';
import type { Page } from '@playwright/test';
import { build } from 'vite';

const bundles = new Map<string, Promise<string>>();

async function bundle(entry: string): Promise<string> {
  const name = basename(entry).replace(/\.ts$/, '');
  const result = await build({
    configFile: false,
    logLevel: 'silent',
    build: { write: false, minify: false, lib: { entry, formats: ['es'], fileName: name } },
  });
  const output = Array.isArray(result) ? result[0] : result;
  if (!('output' in output)) throw new Error(`${name} was not bundled in memory`);
  const chunk = output.output.find((item) => item.type === 'chunk');
  if (!chunk) throw new Error(`the bundle of ${name} has no chunk`);
  return chunk.code;
}

/** Loads the module at `entry` (bundled once per run) into the open page as `window[globalName]`. */
export async function loadModule(page: Page, entry: string, globalName: string): Promise<void> {
  if (!bundles.has(entry)) bundles.set(entry, bundle(entry));
  const code = await bundles.get(entry)!;
  const modulePath = `/__${globalName}-under-test.js`;
  await page.route(`**${modulePath}`, (route) =>
    route.fulfill({ body: code, contentType: 'text/javascript' }),
  );
  await page.evaluate(`import('${modulePath}').then((m) => { window.${globalName} = m; })`);
}
