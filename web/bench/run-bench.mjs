// Builds the benchmark harness, serves it on loopback and runs the named benchmarks in headless
// Chromium, printing their lines. Usage: node bench/run-bench.mjs <name> [<name>...]
// where each name is a module bench/<name>.bench.ts whose default export takes a BenchContext.
import { resolve } from 'node:path';
import { chromium } from '@playwright/test';
import { build, preview } from 'vite';
import { chromiumLaunchOptions } from '../scripts/chromium.mjs';

const here = import.meta.dirname;
const configFile = resolve(here, 'vite.config.ts');

async function runBench(browser, baseUrl, name) {
  const page = await browser.newPage();
  page.on('console', (message) => console.log(`  ${message.text()}`));
  page.on('pageerror', (error) => console.error(`  page error: ${error.message}`));
  await page.goto(`${baseUrl}/?bench=${encodeURIComponent(name)}`);
  await page.waitForFunction(() => window.benchStatus !== undefined, undefined, {
    timeout: 600_000,
  });
  const status = await page.evaluate(() => window.benchStatus);
  await page.close();
  if (status !== 'done') throw new Error(`${name}: ${status}`);
}

const names = process.argv.slice(2);
if (names.length === 0) {
  console.error('usage: node bench/run-bench.mjs <name> [<name>...]');
  process.exit(2);
}
await build({ configFile });
const server = await preview({ configFile, preview: { port: 0 } });
const baseUrl = server.resolvedUrls.local[0].replace(/\/$/, '');
const browser = await chromium.launch(chromiumLaunchOptions);
try {
  for (const name of names) {
    console.log(`${name}:`);
    await runBench(browser, baseUrl, name);
  }
} finally {
  await browser.close();
  await server.close();
}
