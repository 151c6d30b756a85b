// Shots of the guide, the in-app legal pages and the standalone documents.
import { expect, type Page } from '@playwright/test';

async function route(page: Page, fragment: string): Promise<void> {
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`/#${fragment}`);
  await expect(page.locator('.info-page')).toBeVisible();
}

const inApp = ['guide', 'privacy', 'terms', 'cookies'].map((name) => ({
  name: `page-${name}`,
  prepare: (page: Page) => route(page, `/${name}`),
}));

const documents = ['privacy', 'support', 'acknowledgments'].map((name) => ({
  name: `document-${name}`,
  prepare: async (page: Page) => {
    await page.goto(`/${name}/`);
    await expect(page.locator('h1')).toBeVisible();
  },
}));

export const infoShots = [...inApp, ...documents];
