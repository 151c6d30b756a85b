// Runs the offline web app benchmark (bench/offline-app.spec.ts) against the real service.
import { defineConfig } from '@playwright/test';
import { chromiumLaunchOptions } from '../scripts/chromium.mjs';

export default defineConfig({
  testDir: '.',
  testMatch: 'offline-app.spec.ts',
  reporter: [['line']],
  timeout: 600_000,
  use: { launchOptions: chromiumLaunchOptions },
});
