// Thousands of generated and mutated backups: each one either imports and the chart then draws,
// or is refused with one of the import's messages and leaves the store exactly as it was.
import { expect, test } from './real-service';
import { loadFilesModule } from './files-bundle';
import { cycle, openApp, seedDays, type SeedDay } from './views-fixtures';

const caseCount = Number(process.env.FUZZ_CASES ?? 2000);
const batchSize = 200;

const knownMessages = [
  /^File is not valid JSON$/,
  /^Invalid export file format$/,
  /^Invalid export file: (observations|cycles) must be an array$/,
  /^Observation at index \d+ is not an object$/,
  /^Observation at index \d+ has invalid mucus characteristics$/,
  /^Observation at index \d+ has invalid (date|bleeding code|mucus stretch code|mucus characteristic|frequency): /s,
  /^Cycle at index \d+ (is not an object|has invalid startDate: )/s,
];

/** A small seeded generator (mulberry32), so a failing case can be made again. */
function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

function fuzzer(next: () => number) {
  const int = (n: number) => Math.floor(next() * n);
  const pick = <T>(items: readonly T[]): T => items[int(items.length)]!;
  const members = [
    'date',
    'bleeding',
    'brown',
    'mucusStretch',
    'mucusCharacteristics',
    'frequency',
    'isPeakDay',
    'isCycleStart',
    'stampOverride',
    'intercourse',
    'notes',
    'stamp',
    'cycleId',
    'updatedAt',
    'id',
    'startDate',
    'endDate',
    'length',
    'peakDay',
    '__proto__',
    'constructor',
  ];
  const plausible: Json[] = [
    'H',
    'M',
    'L',
    'VL',
    '0',
    '2',
    '2W',
    '10',
    '10DL',
    'x1',
    'x2',
    'AD',
    'K',
    'P',
    'yellow',
    '2025-02-14',
    '2024-02-29',
    '2025-02-30',
    '1900-01-01',
    '2099-12-31',
    '1899-12-31',
    '',
    true,
    false,
    null,
    0,
    -1,
    1e308,
    -1e308,
    2 ** 53 + 1,
    0.1,
    1e-7,
  ];
  const value = (depth = 0): Json => {
    switch (int(depth > 3 ? 4 : 7)) {
      case 0:
        return pick(plausible);
      case 1:
        return next() * 10 ** int(30) * (next() < 0.5 ? -1 : 1);
      case 2:
        return String.fromCharCode(...Array.from({ length: int(12) }, () => int(0x3000)));
      case 3:
        return pick([true, false, null]);
      case 4:
        return Array.from({ length: int(4) }, () => value(depth + 1));
      case 5:
        return Object.fromEntries(
          Array.from({ length: int(4) }, () => [pick(members), value(depth + 1)]),
        );
      default:
        return pick(plausible);
    }
  };
  const deep = (levels: number): string =>
    next() < 0.5
      ? '['.repeat(levels) + ']'.repeat(levels)
      : '{"a":'.repeat(levels) + '1' + '}'.repeat(levels);
  return { int, pick, members, value, deep };
}

function mutate(
  base: { version: number; cycles: Json[]; observations: Json[] },
  next: () => number,
): string {
  const f = fuzzer(next);
  const file = structuredClone(base) as { [key: string]: Json } & {
    observations: Json[];
    cycles: Json[];
  };
  const text = () => JSON.stringify(file, null, 2);
  const record = (): { [key: string]: Json } => {
    const list = next() < 0.8 ? file.observations : file.cycles;
    return (list[f.int(list.length)] ?? {}) as { [key: string]: Json };
  };
  switch (f.int(11)) {
    case 0:
      return JSON.stringify(f.value());
    case 1:
      return text().slice(0, f.int(text().length));
    case 2:
      for (let i = 0; i < 1 + f.int(4); i++) record()[f.pick(f.members)] = f.value();
      return text();
    case 3:
      delete record()[f.pick(f.members)];
      return text();
    case 4:
      record()[f.pick(f.members)] = JSON.parse(f.deep(50 + f.int(200)));
      return text();
    case 5:
      return f.deep(2000 + f.int(20000));
    case 6:
      record().notes = 'note "quoted", with\nbreaks; '.repeat(1 + f.int(20000));
      return text();
    case 7:
      file[f.pick(['version', 'observations', 'cycles', 'exportDate'])] = f.value();
      return text();
    case 8: {
      const copy = structuredClone(record());
      file.observations.splice(f.int(file.observations.length), 0, copy);
      return text();
    }
    case 9: {
      const chars = [...text()];
      for (let i = 0; i < 1 + f.int(5); i++)
        chars[f.int(chars.length)] = String.fromCharCode(f.int(128));
      return chars.join('');
    }
    default:
      // Years near the chart's own, and a few outside the years a chart may hold; a real day
      // years away would only make a very wide chart, slow to draw thousands of times.
      record().date = `${f.pick([2024, 2025, 2025, 2026, 1899, 2100, 0])}-${String(f.int(14)).padStart(2, '0')}-${String(f.int(33)).padStart(2, '0')}`;
      return text();
  }
}

test('generated and mutated backups import whole or change nothing', async ({ page }) => {
  test.setTimeout(480_000);
  await openApp(page, '2025-06-01');
  const days: SeedDay[] = [
    ...cycle('2025-03-01', 29),
    ...cycle('2025-03-30', 31),
    ...cycle('2025-04-30', 20),
  ];
  days[40] = {
    ...days[40]!,
    isPeakDay: true,
    mucusStretch: '10',
    mucusCharacteristics: ['K'],
    notes: 'x',
  };
  await seedDays(page, days);
  await loadFilesModule(page);
  const base = JSON.parse(await page.evaluate(() => window.files.exportService.exportJSON()));
  const next = random(20261215);
  const outcomes = { imported: 0, refused: 0 };
  for (let start = 0; start < caseCount; start += batchSize) {
    const texts = Array.from({ length: batchSize }, () => mutate(base, next));
    const results = await page.evaluate(async (files) => {
      const { db, exportService, renderChartView } = window.files;
      const snapshot = async () =>
        JSON.stringify(
          await Promise.all(
            [db.cycles, db.observations, db.settings].map(async (table) => [
              await table.toCollection().primaryKeys(),
              await table.toArray(),
            ]),
          ),
        );
      const restore = async (text: string) => {
        const [[, cycles], [, observations]] = JSON.parse(text) as [unknown, unknown[]][];
        await db.transaction('rw', db.cycles, db.observations, async () => {
          await Promise.all([db.cycles.clear(), db.observations.clear()]);
          await db.cycles.bulkAdd(cycles as never[]);
          await db.observations.bulkAdd(observations as never[]);
        });
      };
      const out: { index: number; outcome: string; unchanged?: boolean; drawn?: string }[] = [];
      // Every case starts from the same store: a refusal leaves it so, an import is undone.
      const before = await snapshot();
      for (const [index, text] of files.entries()) {
        try {
          await exportService.importJSON(text, () => true);
        } catch (error) {
          out.push({
            index,
            outcome: (error as Error).message,
            unchanged: (await snapshot()) === before,
          });
          continue;
        }
        const holder = document.createElement('div');
        await renderChartView(holder);
        const drawn = holder.querySelector('.chart-table, .empty-state, .sample-banner')
          ? 'drawn'
          : holder.innerHTML.slice(0, 200);
        out.push({ index, outcome: 'imported', drawn });
        await restore(before);
      }
      return out;
    }, texts);
    for (const result of results) {
      const text = texts[result.index]!;
      const label = `case ${start + result.index}: ${text.slice(0, 300)}`;
      if (result.outcome === 'imported') {
        outcomes.imported++;
        expect(result.drawn, label).toBe('drawn');
      } else {
        outcomes.refused++;
        expect(
          knownMessages.some((pattern) => pattern.test(result.outcome)),
          `${label}\n→ ${result.outcome}`,
        ).toBe(true);
        expect(result.unchanged, label).toBe(true);
      }
    }
  }
  // Both ways out are exercised, not only the refusals.
  expect(outcomes.imported).toBeGreaterThan(caseCount / 10);
  expect(outcomes.refused).toBeGreaterThan(caseCount / 10);
});
