// Loads the real charting core into a page of the served origin for browser tests.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { loadModule } from './module-bundle';

export type Core = typeof import('../../src/core/index');

/** Opens the served origin in the page and exposes the core module as `window.core`. */
export async function openWithCore(page: Page): Promise<void> {
  await page.goto('/');
  await loadModule(page, resolve(import.meta.dirname, '../../src/core/index.ts'), 'core');
}
