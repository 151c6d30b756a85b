// Sums the results of every suite (Vitest and Playwright JSON, CTest JUnit) and failed steps
// into one closing line "N passed, N failed"; exits non-zero when anything failed.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
const read = (name) => (existsSync(join(dir, name)) ? readFileSync(join(dir, name), 'utf8') : null);

const suites = [];

const vitest = read('vitest.json');
if (vitest) {
  const r = JSON.parse(vitest);
  suites.push({ name: 'web unit', passed: r.numPassedTests, failed: r.numFailedTests });
}

const playwright = read('playwright.json');
if (playwright) {
  const s = JSON.parse(playwright).stats;
  suites.push({ name: 'web e2e', passed: s.expected + s.flaky, failed: s.unexpected });
}

const ctest = read('ctest.xml');
if (ctest) {
  const attr = (name) => Number(new RegExp(`<testsuite[^>]*\\s${name}="(\\d+)"`).exec(ctest)?.[1] ?? 0);
  const failed = attr('failures') + attr('errors');
  suites.push({ name: 'C++', passed: attr('tests') - failed - attr('skipped') - attr('disabled'), failed });
}

const steps = (read('failed-steps') ?? '').split('\n').filter(Boolean);
for (const step of steps) suites.push({ name: `step ${step}`, passed: 0, failed: 1 });

for (const s of suites) console.log(`${s.name}: ${s.passed} passed, ${s.failed} failed`);
const passed = suites.reduce((n, s) => n + s.passed, 0);
const failed = suites.reduce((n, s) => n + s.failed, 0);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || passed === 0 ? 1 : 0);
