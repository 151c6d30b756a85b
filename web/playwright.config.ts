// End-to-end tests in Debian's Chromium against the built pages, hosted by the real service
// (build/test/server/vespane-server): each worker starts its own (test/e2e/real-service.ts), and
// the one on E2E_PORT answers the baseURL configured here.
import { defineConfig } from '@playwright/test';
import { chromiumLaunchOptions } from './scripts/chromium.mjs';

const port = Number(process.env.E2E_PORT ?? 4173);

export default defineConfig({
  testDir: 'test/e2e',
  // Every test opens its own context, and a test that needs the service starts one of its own
  // (or shares its worker's): tests mostly wait on the browser, so several run at once.
  fullyParallel: true,
  workers: Number(process.env.E2E_WORKERS ?? 2),
  retries: 0,
  // Tests share the machine with each other and with the C++ tests: signing in waits on the
  // service's password hashing (built with sanitizers), which takes seconds when the cores are
  // busy. The waits are for the same states as before, only allowed longer.
  timeout: 90_000,
  expect: { timeout: 20_000 },
  reporter: process.env.CI_JSON_REPORT
    ? [['list'], ['json', { outputFile: process.env.CI_JSON_REPORT }]]
    : [['list']],
  use: {
    baseURL: `http://127.0.0.1:${port}`,
    launchOptions: chromiumLaunchOptions,
    // The offline worker would take over every page and cache files in the background; the
    // tests of the offline app allow it, the others test the pages without it.
    serviceWorkers: 'block',
  },
  globalSetup: './test/e2e/default-service.ts',
});
