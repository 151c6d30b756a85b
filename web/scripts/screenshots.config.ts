// Takes the screenshots of scripts/screenshots.ts against the built pages as the service hosts them
// (run `npx vite build` and build build/test/server/vespane-server first):
//   npx playwright test -c scripts/screenshots.config.ts
// Images land in ../build/screenshots/ as {shot}-{width}x{height}-{scheme}.png.
import { defineConfig } from '@playwright/test';
import base from '../playwright.config';

const port = Number(process.env.E2E_PORT ?? 4174);

export default defineConfig({
  ...base,
  testDir: '.',
  testMatch: 'screenshots.ts',
  reporter: [['line']],
  use: { ...base.use, baseURL: `http://127.0.0.1:${port}` },
  globalSetup: '../test/e2e/default-service.ts',
});
