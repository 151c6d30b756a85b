// Benchmark of the share viewer, printed as figures: the gzipped size of the scripts and styles
// the viewer page loads against the application page's, and the time from navigation to the drawn
// chart of a 10-year payload (fetch, decryption, drawing, layout) against a page that puts the
// same finished rows in with innerHTML. A small loopback server hosts both pages.
import { test, type Page } from '@playwright/test';
import { createCipheriv, randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { extname, join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { splitIntoCycles } from '../src/core/cycle-split';
import { tenYearChart } from './ten-year-chart';

const dist = resolve(import.meta.dirname, '../dist');
const runs = 7;
const drawn = '.chart-table';

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};

/** Gzipped bytes of the scripts and style sheets a built page loads, its imports included. */
function pageAssetBytes(page: string): number {
  const html = readFileSync(join(dist, page), 'utf8');
  const pending = [...html.matchAll(/(?:src|href)="(\/assets\/[^"]+\.(?:js|css))"/g)].map(
    (match) => match[1]!,
  );
  const seen = new Set<string>();
  let bytes = 0;
  while (pending.length > 0) {
    const path = pending.pop()!;
    if (seen.has(path)) continue;
    seen.add(path);
    const text = readFileSync(join(dist, path));
    bytes += gzipSync(text, { level: 9 }).length;
    if (path.endsWith('.js')) {
      for (const match of text.toString('utf8').matchAll(/from"\.\/([^"]+\.js)"/g)) {
        pending.push(`/assets/${match[1]}`);
      }
    }
  }
  return bytes;
}

function seal(text: string, key: Buffer): string {
  const iv = randomBytes(12);
  const cipher = createCipheriv('aes-256-gcm', key, iv);
  const data = Buffer.concat([cipher.update(text, 'utf8'), cipher.final()]);
  return [iv, cipher.getAuthTag(), data].map((part) => part.toString('base64')).join(':');
}

/** Ten years of days split into their cycles, as a device would share them. */
function tenYearPayload(): string {
  const days = tenYearChart();
  const spans = splitIntoCycles(days);
  const cycles = spans.map(({ startDate, endDate, length }, i) => ({
    id: i + 1,
    startDate,
    endDate,
    length,
  }));
  const observations = spans.flatMap((span, i) =>
    span.days.map((day) => ({ ...day, cycleId: i + 1 })),
  );
  return JSON.stringify({ firstName: 'Bench', observations, cycles });
}

const types: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
};

const baselinePage = (css: string) => `<!doctype html><html lang="en"><head><meta charset="UTF-8">
<link rel="stylesheet" href="${css}"></head><body><div id="app"></div><script>
fetch('/baseline-rows').then((answer) => answer.text()).then((html) => {
  document.getElementById('app').innerHTML = html;
});
</script></body></html>`;

/** Hosts dist/, the share copy under the token "bench", and the innerHTML baseline page. */
function startServer(shareAnswer: string, rows: () => string): Promise<Server & { url: string }> {
  const viewerCss = readFileSync(join(dist, 'shared.html'), 'utf8').match(
    /href="(\/assets\/[^"]+\.css)"/,
  )![1]!;
  const server = createServer((request, response) => {
    const path = new URL(request.url!, 'http://bench').pathname;
    const send = (type: string, body: string | Buffer) => {
      response.writeHead(200, { 'Content-Type': type });
      response.end(body);
    };
    if (path.startsWith('/shared/'))
      return send('text/html', readFileSync(join(dist, 'shared.html')));
    if (path === '/api/share/view/bench') return send('application/json', shareAnswer);
    if (path === '/baseline') return send('text/html', baselinePage(viewerCss));
    if (path === '/baseline-rows') return send('text/html', rows());
    try {
      send(types[extname(path)] ?? 'application/octet-stream', readFileSync(join(dist, path)));
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((ready) =>
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      ready(Object.assign(server, { url: `http://127.0.0.1:${port}` }));
    }),
  );
}

/** Milliseconds from navigation start until the chart table is in the page and laid out. */
async function timeToChart(page: Page, url: string): Promise<number> {
  await page.goto(url);
  await page.waitForFunction(() => (window as { drawnAt?: number }).drawnAt !== undefined);
  return page.evaluate(() => (window as { drawnAt?: number }).drawnAt!);
}

test('share viewer: bundle size and time to the drawn 10-year chart', async ({ browser }) => {
  const viewerBytes = pageAssetBytes('shared.html');
  const appBytes = pageAssetBytes('index.html');
  console.log(
    `share viewer: scripts and styles ${(viewerBytes / 1024).toFixed(1)} KiB gzipped, ` +
      `application ${(appBytes / 1024).toFixed(1)} KiB, ${((viewerBytes / appBytes) * 100).toFixed(1)}% of it`,
  );

  const key = randomBytes(32);
  const payload = tenYearPayload();
  const answer = JSON.stringify({
    shareData: seal(payload, key),
    updatedAt: new Date().toISOString(),
  });
  let rows = '';
  const server = await startServer(answer, () => rows);
  const context = await browser.newContext();
  await context.addInitScript((selector) => {
    new MutationObserver((_, observer) => {
      if (!document.querySelector(selector)) return;
      void document.body.offsetHeight;
      (window as { drawnAt?: number }).drawnAt = performance.now();
      observer.disconnect();
    }).observe(document, { childList: true, subtree: true });
  }, drawn);
  const page = await context.newPage();
  const link = `${server.url}/shared/bench#${key.toString('base64')}`;
  try {
    await timeToChart(page, link);
    rows = await page.locator('#app').innerHTML();
    const cells = await page.locator('#app *').count();
    const viewer: number[] = [];
    const baseline: number[] = [];
    for (let i = 0; i < runs; i++) {
      viewer.push(await timeToChart(page, link));
      baseline.push(await timeToChart(page, `${server.url}/baseline`));
    }
    const [v, b] = [median(viewer), median(baseline)];
    console.log(
      `share viewer: 10-year chart (${payload.length.toLocaleString('en-US')} bytes of payload, ${cells} elements) ` +
        `drawn ${v.toFixed(1)} ms after navigation, innerHTML baseline ${b.toFixed(1)} ms, ` +
        `${(v / b).toFixed(2)}x baseline (medians of ${runs} runs)`,
    );
  } finally {
    await context.close();
    server.close();
  }
});
