// Loads the real store and its services into a page of the served origin for browser tests.
import { resolve } from 'node:path';
import type { Page } from '@playwright/test';
import { loadModule } from './module-bundle';

export type Core = typeof import('../../src/core/store/index');

/** Opens the served origin in the page and exposes the store module as `window.core`. */
export async function openWithCore(page: Page): Promise<void> {
  await page.goto('/');
  await loadModule(page, resolve(import.meta.dirname, '../../src/core/store/index.ts'), 'core');
}
