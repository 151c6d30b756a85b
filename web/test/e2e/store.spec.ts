// The store's transactions, unique index and evaluation lock in real Chromium IndexedDB.
import { expect, test, type Page } from './real-service';
import { openWithCore, type Core } from './core-bundle';

declare global {
  interface Window {
    core: Core;
  }
}

const lockName = 'vespane-cycle-evaluation';

async function freshStore(page: Page): Promise<void> {
  await openWithCore(page);
  await page.evaluate(async () => {
    await Promise.all(window.core.db.tables.map((table) => table.clear()));
  });
}

test('a second observation for a date fails and takes its whole transaction with it', async ({
  page,
}) => {
  await freshStore(page);
  const result = await page.evaluate(async () => {
    const { db } = window.core;
    const day = { isPeakDay: false, intercourse: false, stamp: 'green' as const, updatedAt: '' };
    await db.observations.add({ ...day, date: '2025-01-01' });
    let error = '';
    try {
      await db.transaction('rw', db.observations, db.cycles, async () => {
        await db.cycles.add({ startDate: '2025-01-02' });
        await db.observations.add({ ...day, date: '2025-01-02' });
        await db.observations.add({ ...day, date: '2025-01-01' });
      });
    } catch (e) {
      error = (e as Error).name;
    }
    return { error, observations: await db.observations.count(), cycles: await db.cycles.count() };
  });
  expect(result).toEqual({ error: 'ConstraintError', observations: 1, cycles: 0 });
});

test('saves and evaluates a chart, keeping unknown fields', async ({ page }) => {
  await freshStore(page);
  const result = await page.evaluate(async () => {
    const { observationService, cycleService, db } = window.core;
    const days: Parameters<typeof observationService.save>[0][] = [
      { date: '2025-01-01', bleeding: 'H', isPeakDay: false, intercourse: false },
      { date: '2025-01-02', bleeding: 'M', isPeakDay: false, intercourse: false },
      { date: '2025-01-03', bleeding: 'L', isPeakDay: false, intercourse: false },
      { date: '2025-01-04', mucusStretch: '0', isPeakDay: false, intercourse: false },
      { date: '2025-01-05', mucusStretch: '6', isPeakDay: false, intercourse: false },
      { date: '2025-01-06', mucusStretch: '10', isPeakDay: false, intercourse: false },
      { date: '2025-01-07', mucusStretch: '8', isPeakDay: false, intercourse: false },
      { date: '2025-01-08', mucusStretch: '0', isPeakDay: false, intercourse: false },
    ];
    for (const day of days) await observationService.save(day);
    const first = await observationService.getByDate('2025-01-01');
    await db.observations.put({ ...first!, fromNewerVersion: { a: 1 } } as typeof first & object);
    await observationService.save({
      date: '2025-01-01',
      bleeding: 'M',
      isPeakDay: false,
      intercourse: true,
    });
    await observationService.save({
      date: '2025-01-29',
      bleeding: 'H',
      isPeakDay: false,
      intercourse: false,
    });
    return {
      cycles: (await cycleService.getAll()).map((c) => [
        c.startDate,
        c.endDate,
        c.length,
        c.peakDay,
      ]),
      stamps: (await observationService.getAll()).map((o) => o.stamp),
      kept: (
        (await observationService.getByDate('2025-01-01')) as unknown as Record<string, unknown>
      ).fromNewerVersion,
    };
  });
  expect(result.cycles).toEqual([
    ['2025-01-01', '2025-01-29', 28, '2025-01-06'],
    ['2025-01-29', undefined, undefined, undefined],
  ]);
  expect(result.stamps).toEqual([
    'red',
    'red',
    'red',
    'green',
    'whiteBaby',
    'whiteBaby',
    'whiteBaby1',
    'greenBaby2',
    'red',
  ]);
  expect(result.kept).toEqual({ a: 1 });
});

test('an evaluation that fails midway leaves nothing half-written', async ({ page }) => {
  await freshStore(page);
  const result = await page.evaluate(async () => {
    const { observationService, cycleService, db } = window.core;
    await observationService.save({
      date: '2025-01-01',
      bleeding: 'H',
      isPeakDay: false,
      intercourse: false,
    });
    await db.observations.add({
      date: '2025-02-01',
      bleeding: 'H',
      isPeakDay: false,
      intercourse: false,
      stamp: 'red',
      updatedAt: '',
    });
    const original = db.observations.bulkPut;
    db.observations.bulkPut = (() =>
      Promise.reject(new Error('write failed'))) as unknown as typeof original;
    const error = await cycleService.evaluateCycles().then(
      () => '',
      (e: Error) => e.message,
    );
    db.observations.bulkPut = original;
    return {
      error,
      cycles: (await cycleService.getAll()).map((c) => [c.startDate, c.endDate ?? null]),
    };
  });
  expect(result).toEqual({ error: 'write failed', cycles: [['2025-01-01', null]] });
});

test('an evaluation waits while another window of the origin evaluates', async ({
  page,
  context,
}) => {
  await freshStore(page);
  const other = await context.newPage();
  await openWithCore(other);
  await other.evaluate((name) => {
    void navigator.locks.request(
      name,
      () => new Promise<void>((release) => Object.assign(window, { release })),
    );
  }, lockName);
  await page.evaluate(() => {
    Object.assign(window, { done: false });
    void window.core.observationService
      .save({ date: '2025-03-01', bleeding: 'H', isPeakDay: false, intercourse: false })
      .then(() => Object.assign(window, { done: true }));
  });
  await page.waitForTimeout(300);
  expect(await page.evaluate(() => (window as unknown as { done: boolean }).done)).toBe(false);
  await other.evaluate(() => (window as unknown as { release: () => void }).release());
  await page.waitForFunction(() => (window as unknown as { done: boolean }).done);
  expect(await page.evaluate(() => window.core.cycleService.getAll().then((c) => c.length))).toBe(
    1,
  );
});

test('the month and summary reads give what the services read, also after the store was closed', async ({
  page,
}) => {
  await freshStore(page);
  const result = await page.evaluate(async () => {
    const { observationService, cycleService, db, readMonth, readSummary } = window.core;
    const bleed = (date: string) => ({
      date,
      bleeding: 'H' as const,
      isPeakDay: false,
      intercourse: false,
    });
    for (const date of ['2025-01-30', '2025-01-31', '2025-02-27', '2025-02-28', '2025-03-01'])
      await observationService.save(bleed(date));
    await observationService.save({
      ...bleed('2025-02-10'),
      bleeding: undefined,
      intercourse: true,
    });
    const months = [];
    for (const [from, to] of [
      ['2025-01-01', '2025-01-31'],
      ['2025-02-01', '2025-02-28'],
      ['2024-12-01', '2024-12-31'],
    ] as const) {
      const read = await readMonth(from, to);
      months.push({
        same:
          JSON.stringify(read) ===
          JSON.stringify({
            anyCycles: await cycleService.any(),
            cycleStarts: await db.cycles.where('startDate').between(from, to, true, true).toArray(),
            days: await observationService.getRange(from, to),
          }),
        days: read.days.map((day) => day.date),
        starts: read.cycleStarts.map((cycle) => cycle.startDate),
      });
    }
    db.close();
    const summary = await readSummary();
    return {
      months,
      summary: {
        same:
          JSON.stringify(summary) ===
          JSON.stringify({
            cycles: await cycleService.getAll(),
            observationCount: await db.observations.count(),
          }),
        starts: summary.cycles.map((cycle) => cycle.startDate),
        observationCount: summary.observationCount,
      },
      empty: await (async () => {
        await Promise.all(db.tables.map((table) => table.clear()));
        return readMonth('2025-02-01', '2025-02-28');
      })(),
    };
  });
  expect(result).toEqual({
    months: [
      { same: true, days: ['2025-01-30', '2025-01-31'], starts: ['2025-01-30'] },
      {
        same: true,
        days: ['2025-02-10', '2025-02-27', '2025-02-28'],
        starts: ['2025-02-27'],
      },
      { same: true, days: [], starts: [] },
    ],
    summary: { same: true, starts: ['2025-01-30', '2025-02-27'], observationCount: 6 },
    empty: { anyCycles: false, cycleStarts: [], days: [] },
  });
});
