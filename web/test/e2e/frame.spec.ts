// The page frame, the router and the welcome notice, as a user meets them.
import { expect, test } from './real-service';
import { loadDialogModule } from './dialog-bundle';
import { expectNoSeriousA11yViolations, openAcknowledged } from './helpers';

const current = (page: import('@playwright/test').Page) =>
  page.locator('.nav-item[aria-current="page"]');

test.describe('first start', () => {
  test('the welcome notice covers the page until acknowledged, once', async ({ page }) => {
    await page.goto('/');
    const notice = page.getByRole('dialog', { name: 'Welcome to Vespane' });
    await expect(notice).toBeVisible();
    await expect(notice.getByRole('link', { name: 'FertilityCare.org' })).toHaveAttribute(
      'target',
      '_blank',
    );
    await expect(notice.getByRole('button', { name: 'I Understand' })).toBeFocused();

    // Neither Escape nor a click beside the sheet closes it.
    await page.keyboard.press('Escape');
    await page.mouse.click(10, 10);
    await expect(notice).toBeVisible();

    await notice.getByRole('button', { name: 'I Understand' }).click();
    await expect(notice).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem('disclaimerDismissed'))).toBe('1');

    await page.reload();
    await expect(page.locator('.header')).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);
  });
});

test.describe('routes', () => {
  for (const fragment of ['', '#', '#/']) {
    test(`"${fragment}" shows the chart in chart mode`, async ({ page }) => {
      await openAcknowledged(page, fragment);
      await expect(current(page)).toHaveAttribute('aria-label', 'Chart');
      await expect(page.locator('#main-content')).toHaveClass(/content--chart/);
    });
  }

  for (const fragment of ['#/nothing', '#/day/2025-01-05/x', '#/calendar?month=3']) {
    test(`${fragment} falls back to the chart`, async ({ page }) => {
      await openAcknowledged(page, fragment);
      await expect(page).toHaveURL(/#\/$/);
      await expect(current(page)).toHaveAttribute('aria-label', 'Chart');
    });
  }

  test('a day highlights nothing; other screens leave chart mode', async ({ page }) => {
    await openAcknowledged(page, '#/day/2025-01-05');
    await expect(current(page)).toHaveCount(0);
    await expect(page.locator('#main-content')).not.toHaveClass(/content--chart/);
    await page.goto('/#/guide');
    await expect(current(page)).toHaveAttribute('aria-label', 'Settings');
  });

  test('the navigation and the brand lead to their screens', async ({ page }) => {
    await openAcknowledged(page);
    const nav = page.getByRole('navigation', { name: 'Main navigation' });
    for (const [label, hash] of [
      ['Calendar', '#/calendar'],
      ['Insights', '#/insights'],
      ['Settings', '#/settings'],
      ['Chart', '#/'],
    ]) {
      await nav.getByRole('button', { name: label }).click();
      await expect(page).toHaveURL(new RegExp(`${hash.replace('/', '\\/')}$`));
      await expect(current(page)).toHaveAttribute('aria-label', label);
      await expect(current(page)).toHaveCount(1);
    }
    await page.getByRole('button', { name: 'Vespane, go to chart' }).click();
    await expect(page).toHaveURL(/#\/chart$/);
    await expect(current(page)).toHaveAttribute('aria-label', 'Chart');
  });
});

test.describe('look', () => {
  const surface = (page: import('@playwright/test').Page) =>
    page.evaluate(() => getComputedStyle(document.body).getPropertyValue('--surface').trim());

  test('the operating system preference darkens the page unless light is chosen', async ({
    page,
  }) => {
    await page.emulateMedia({ colorScheme: 'dark' });
    await openAcknowledged(page);
    expect(await surface(page)).toBe('#1e1f1d');
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
    expect(await surface(page)).toBe('#fbf9f7');
    await page.emulateMedia({ colorScheme: 'light' });
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'dark'));
    expect(await surface(page)).toBe('#1e1f1d');
  });

  test('wide windows centre the navigation; short landscape windows hide the header', async ({
    page,
  }) => {
    await page.setViewportSize({ width: 1100, height: 820 });
    await openAcknowledged(page);
    const nav = await page.locator('.bottom-nav').boundingBox();
    expect(nav?.width).toBe(560);
    expect(Math.round((nav?.x ?? 0) + (nav?.width ?? 0) / 2)).toBe(550);
    await expect(page.locator('.header')).toBeVisible();
    await page.setViewportSize({ width: 800, height: 400 });
    await expect(page.locator('.header')).toBeHidden();
  });

  for (const scheme of ['light', 'dark'] as const) {
    test(`frame and welcome notice pass axe in ${scheme}`, async ({ page }) => {
      // Two full axe runs over the blurred, layered frame take longer than the default bound.
      test.slow();
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto('/');
      await expect(page.getByRole('dialog', { name: 'Welcome to Vespane' })).toBeVisible();
      await expectNoSeriousA11yViolations(page);
      await page.getByRole('button', { name: 'I Understand' }).click();
      await expectNoSeriousA11yViolations(page);
    });
  }
});

test.describe('start-up', () => {
  test('the stored theme and landing view apply at start; "/" still shows the chart', async ({
    page,
  }) => {
    await openAcknowledged(page);
    await loadDialogModule(page);
    expect(await page.evaluate(() => window.entry.db.settings.get(1))).toEqual({
      id: 1,
      defaultView: 'chart',
    });
    await page.evaluate(() =>
      window.entry.db.settings.put({ id: 1, defaultView: 'calendar', theme: 'dark' }),
    );

    await page.goto('/');
    await expect(page).toHaveURL(/#\/calendar$/);
    await expect(current(page)).toHaveAttribute('aria-label', 'Calendar');
    await expect(page.locator('html')).toHaveAttribute('data-theme', 'dark');

    await page.goto('/#/');
    await expect(current(page)).toHaveAttribute('aria-label', 'Chart');
    await page.goBack();
    await expect(page).toHaveURL(/#\/calendar$/);
  });
});
