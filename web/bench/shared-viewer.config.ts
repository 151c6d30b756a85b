// Runs the share viewer benchmark (bench/shared-viewer.spec.ts) against the built pages in dist/.
import { defineConfig } from '@playwright/test';
import { chromiumLaunchOptions } from '../scripts/chromium.mjs';

export default defineConfig({
  testDir: '.',
  testMatch: 'shared-viewer.spec.ts',
  reporter: [['line']],
  timeout: 600_000,
  use: { launchOptions: chromiumLaunchOptions },
});
