// Benchmark of the offline web app, printed as medians of several runs: bytes the browser
// transferred on a repeat visit with the worker in control (against the same visit with the
// browser's HTTP cache alone), and time to the first drawn chart offline against online.
import { test, type BrowserContext, type Page } from '@playwright/test';
import { statSync } from 'node:fs';
import { resolve } from 'node:path';
import { startRealService } from '../test/e2e/real-service';
import { workerInControl } from '../test/e2e/offline-steps';
import { startCountingProxy, type CountingProxy } from './counting-proxy';

const runs = 5;
const chartDrawn = '.chart-table .stamp';

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};

/** Remembers, in the page, when the first stamp of the chart was drawn. */
async function watchChart(context: BrowserContext): Promise<void> {
  await context.addInitScript((selector) => {
    localStorage.setItem('disclaimerDismissed', '1');
    new MutationObserver((_, observer) => {
      if (!document.querySelector(selector)) return;
      (window as { chartDrawnAt?: number }).chartDrawnAt = performance.now();
      observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  }, chartDrawn);
}

/** Reloads and returns the milliseconds from navigation start to the first drawn chart. */
async function reloadToChart(page: Page): Promise<number> {
  await page.reload();
  await page.waitForSelector(chartDrawn);
  return page.evaluate(() => (window as { chartDrawnAt?: number }).chartDrawnAt ?? NaN);
}

/** Bytes of one reload, counted after the page and the worker's update check went quiet. */
async function repeatVisitBytes(page: Page, proxy: CountingProxy): Promise<number> {
  proxy.reset();
  await page.reload();
  await page.waitForSelector(chartDrawn);
  await page.waitForLoadState('networkidle');
  await page.waitForTimeout(2000);
  return proxy.received();
}

test('offline web app', async ({ browser }) => {
  const service = await startRealService();
  const figures = { first: [] as number[], worker: [] as number[], cache: [] as number[] };
  const times = { offline: [] as number[], online: [] as number[] };
  try {
    for (let run = 0; run < runs; run++) {
      // A new proxy is a new origin, so every run starts without a worker or cache.
      const withWorker = await startCountingProxy(new URL(service.url));
      const context = await browser.newContext({
        serviceWorkers: 'allow',
        baseURL: withWorker.url,
      });
      await watchChart(context);
      const page = await context.newPage();
      await page.goto('/');
      await page.waitForSelector(chartDrawn);
      await workerInControl(page);
      await page.waitForLoadState('networkidle');
      figures.first.push(withWorker.received());
      figures.worker.push(await repeatVisitBytes(page, withWorker));
      await withWorker.close();
      times.offline.push(await reloadToChart(page));
      await context.close();

      const plain = await startCountingProxy(new URL(service.url));
      const cacheOnly = await browser.newContext({ serviceWorkers: 'block', baseURL: plain.url });
      await watchChart(cacheOnly);
      const cachePage = await cacheOnly.newPage();
      await cachePage.goto('/');
      await cachePage.waitForSelector(chartDrawn);
      figures.cache.push(await repeatVisitBytes(cachePage, plain));
      times.online.push(await reloadToChart(cachePage));
      await cacheOnly.close();
      await plain.close();
    }
  } finally {
    await service.stop();
  }
  const worker = statSync(resolve(import.meta.dirname, '../dist/sw.js')).size;
  const kib = (bytes: number) => `${(bytes / 1024).toFixed(1)} KiB`;
  const lines = [
    `offline-app (medians of ${runs} runs):`,
    `  first visit, worker installed:     ${kib(median(figures.first))}`,
    `  repeat visit, worker in control:   ${kib(median(figures.worker))} (sw.js alone: ${kib(worker)})`,
    `  repeat visit, HTTP cache only:     ${kib(median(figures.cache))}`,
    `  repeat-visit ratio worker/cache:   ${(median(figures.worker) / median(figures.cache)).toFixed(2)}`,
    `  first drawn chart, offline (worker): ${median(times.offline).toFixed(0)} ms`,
    `  first drawn chart, online (cache):   ${median(times.online).toFixed(0)} ms`,
    `  ratio offline/online:                ${(median(times.offline) / median(times.online)).toFixed(2)}`,
  ];
  console.log(lines.join('\n'));
});
