// Draws the brand mark as /favicon.svg and the application icon set (SVG, and PNG through
// Chromium). Run by hand after changing the artwork: node scripts/render-icons.mjs
import { mkdir, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from '@playwright/test';

const publicDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'public');
const sizes = [72, 96, 128, 144, 152, 192, 384, 512];

// The mark on its 48-unit grid: a "V" and an "s" across the middle, four stamp-coloured dots below.
const glyphs =
  '<path d="M11.6 12.6 L18.2 27.4 L24.8 12.6" />' +
  '<path d="M36.1 15.9 C35.3 14.5 34 13.9 32.5 13.9 C30.5 13.9 29.1 15 29.1 16.6 C29.1 20.4 36.5 18.9 36.5 23.3 C36.5 25.2 34.8 26.5 32.6 26.5 C30.8 26.5 29.4 25.7 28.6 24.3" />';
const dots = [
  [15, '#c86f66'],
  [21, '#4f7b63'],
  [27, '#fffdfb'],
  [33, '#dfc26b'],
]
  .map(([x, fill]) => `<circle cx="${x}" cy="33.94" r="2.44" fill="${fill}" />`)
  .join('');

function markContent() {
  return (
    `<g fill="none" stroke="#fff7f6" stroke-width="3.3" stroke-linecap="round" stroke-linejoin="round">${glyphs}</g>` +
    dots
  );
}

function gradient(id) {
  return (
    `<defs><linearGradient id="${id}" x1="0" y1="0" x2="1" y2="0" gradientTransform="rotate(-35 .5 .5)">` +
    '<stop offset="0" stop-color="#7b5556" /><stop offset="1" stop-color="#f7c5c5" />' +
    '</linearGradient></defs>'
  );
}

/** The mark on a square of `units`, rounded like the 48-unit original. */
function markSvg(units) {
  const scale = units / 48;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${units}" height="${units}" viewBox="0 0 ${units} ${units}">` +
    gradient('g') +
    `<g transform="scale(${scale})"><rect width="48" height="48" rx="11" fill="url(#g)" />${markContent()}</g>` +
    '</svg>\n'
  );
}

/** A full-bleed square with the mark inside the central safe zone, for launchers that crop. */
function maskableSvg(units) {
  const scale = (units * 0.8) / 48;
  const offset = units * 0.1;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${units}" height="${units}" viewBox="0 0 ${units} ${units}">` +
    gradient('g') +
    `<rect width="${units}" height="${units}" fill="url(#g)" />` +
    `<g transform="translate(${offset} ${offset}) scale(${scale})">${markContent()}</g>` +
    '</svg>\n'
  );
}

async function renderPng(page, svgText, size, file) {
  await page.setViewportSize({ width: size, height: size });
  await page.setContent(
    `<html><body style="margin:0;background:transparent">${svgText.replace(/width="\d+" height="\d+"/, `width="${size}" height="${size}"`)}</body></html>`,
  );
  await page.locator('svg').screenshot({ path: file, omitBackground: true });
}

await mkdir(join(publicDir, 'app-icons'), { recursive: true });
await writeFile(join(publicDir, 'favicon.svg'), markSvg(64));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox'],
});
const page = await browser.newPage();
for (const size of sizes) {
  const svgText = markSvg(size);
  await writeFile(join(publicDir, 'app-icons', `icon-${size}x${size}.svg`), svgText);
  await renderPng(page, svgText, size, join(publicDir, 'app-icons', `icon-${size}x${size}.png`));
}
const maskable = maskableSvg(512);
await writeFile(join(publicDir, 'app-icons', 'maskable-icon-512x512.svg'), maskable);
await renderPng(page, maskable, 512, join(publicDir, 'app-icons', 'maskable-icon-512x512.png'));
await browser.close();
