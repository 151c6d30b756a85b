// Shots of the chart, calendar, day detail and insights screens: with the sample data, and with the
// 10-year chart of the benchmarks moved to end today; the chart at each zoom.
import { expect, type Page } from '@playwright/test';
import { addDays, daysBetween, todayKey } from '../src/core/index';
import { tenYearChart } from '../bench/ten-year-chart';
import { seedDays } from '../test/e2e/views-fixtures';

async function open(page: Page, fragment: string, zoom?: string): Promise<void> {
  await page.addInitScript((chartZoom) => {
    localStorage.setItem('disclaimerDismissed', '1');
    localStorage.setItem('cookieConsent', 'declined');
    if (chartZoom) localStorage.setItem('chartZoom', chartZoom);
  }, zoom);
  await page.goto(`/#${fragment}`);
  await expect(page.locator('#main-content')).toBeAttached();
}

async function withTenYears(page: Page, fragment: string, zoom?: string): Promise<void> {
  await open(page, '/insights', zoom);
  const days = tenYearChart();
  const shift = daysBetween(days[days.length - 1]!.date, todayKey());
  await seedDays(
    page,
    days.map(
      ({
        date,
        bleeding,
        brown,
        mucusStretch,
        mucusCharacteristics,
        frequency,
        isPeakDay,
        intercourse,
      }) => ({
        date: addDays(date, shift),
        bleeding,
        brown,
        mucusStretch,
        mucusCharacteristics,
        frequency,
        isPeakDay,
        intercourse,
      }),
    ),
  );
  await page.goto(`/#${fragment}`);
}

const settled = (page: Page, selector: string) =>
  expect(page.locator(selector).first()).toBeVisible();

export const viewShots = [
  ...['normal', 'compact', 'trend'].map((zoom) => ({
    name: `chart-sample-${zoom}`,
    prepare: async (page: Page) => {
      await open(page, '/', zoom);
      await settled(page, '.cycle-row');
    },
  })),
  ...['normal', 'compact', 'trend'].map((zoom) => ({
    name: `chart-10y-${zoom}`,
    prepare: async (page: Page) => {
      await withTenYears(page, '/', zoom);
      await settled(page, '.cycle-row');
    },
  })),
  {
    name: 'chart-bip-card',
    prepare: async (page: Page) => {
      await withTenYears(page, '/');
      await page.locator('.legend-item', { hasText: 'Yellow Stamp' }).click();
      await settled(page, '.bip-popup');
    },
  },
  {
    name: 'chart-empty',
    prepare: async (page: Page) => {
      await open(page, '/');
      await page.getByRole('button', { name: 'Dismiss Sample' }).click();
      await settled(page, '.empty-state');
    },
  },
  {
    name: 'calendar-sample',
    prepare: async (page: Page) => {
      await open(page, '/calendar');
      await settled(page, '.calendar-jump');
    },
  },
  {
    name: 'calendar-10y',
    prepare: async (page: Page) => {
      await withTenYears(page, '/calendar');
      await settled(page, '.calendar-jump');
    },
  },
  {
    name: 'day-detail-recorded',
    prepare: async (page: Page) => {
      await withTenYears(page, `/day/${todayKey()}`);
      await settled(page, '.day-row');
    },
  },
  {
    name: 'day-detail-empty',
    prepare: async (page: Page) => {
      await open(page, '/day/2025-01-05');
      await settled(page, '.day-add-btn');
    },
  },
  {
    name: 'insights-empty',
    prepare: async (page: Page) => {
      await open(page, '/insights');
      await settled(page, '.empty-state');
    },
  },
  {
    name: 'insights-10y',
    prepare: async (page: Page) => {
      await withTenYears(page, '/insights');
      await settled(page, '.insights-trend');
    },
  },
];
