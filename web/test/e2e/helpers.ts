// Shared steps of the end-to-end tests.
import AxeBuilder from '@axe-core/playwright';
import { expect, type Page } from '@playwright/test';

/** Opens the page as a returning user: the welcome notice was acknowledged before. */
export async function openAcknowledged(page: Page, fragment = ''): Promise<void> {
  await page.addInitScript(() => localStorage.setItem('disclaimerDismissed', '1'));
  await page.goto(`/${fragment}`);
  await expect(page.locator('#main-content')).toBeAttached();
}

/** Fails on any serious or critical axe-core violation on the page as it stands, or within a part of it. */
export async function expectNoSeriousA11yViolations(page: Page, within?: string): Promise<void> {
  const builder = new AxeBuilder({ page });
  const results = await (within ? builder.include(within) : builder).analyze();
  const serious = results.violations.filter(
    (v) => v.impact === 'serious' || v.impact === 'critical',
  );
  expect(
    serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
  ).toEqual([]);
}
