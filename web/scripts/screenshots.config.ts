// Takes the screenshots of scripts/screenshots.ts against the built pages (run `npx vite build` first):
//   npx playwright test -c scripts/screenshots.config.ts
// Images land in ../build/screenshots/ as {shot}-{width}x{height}-{scheme}.png.
import { defineConfig } from '@playwright/test';
import { join } from 'node:path';
import base from '../playwright.config';

const port = Number(process.env.E2E_PORT ?? 4174);

export default defineConfig({
  ...base,
  testDir: '.',
  testMatch: 'screenshots.ts',
  reporter: [['line']],
  use: { ...base.use, baseURL: `http://127.0.0.1:${port}` },
  webServer: {
    command: `npx vite preview --port ${port}`,
    url: `http://127.0.0.1:${port}`,
    cwd: join(import.meta.dirname, '..'),
    reuseExistingServer: false,
  },
});
