import './store-test-setup';
import { beforeEach, describe, expect, it } from 'vitest';
import { day } from '../test-days';
import { chartStore } from './chart-store';
import { db } from './ovu-ledger';

const dark = { id: 1, defaultView: 'calendar', theme: 'dark' } as const;

async function dates(): Promise<string[]> {
  return (await db.observations.orderBy('date').toArray()).map((stored) => stored.date);
}

beforeEach(async () => {
  await db.settings.put(dark);
  await db.cycles.bulkAdd([
    { id: 7, startDate: '2025-01-01' },
    { id: 8, startDate: '2025-02-01' },
  ]);
  await db.observations.bulkAdd([
    day('2025-01-01', { id: 70 }),
    day('2025-02-01', { id: 80, notes: 'mine' }),
  ]);
});

describe('chartStore.clear and erase', () => {
  it('clear empties the chart and keeps the settings; erase empties every table', async () => {
    await chartStore.clear();
    expect([await db.observations.count(), await db.cycles.count()]).toEqual([0, 0]);
    expect(await db.settings.get(1)).toEqual(dark);
    await chartStore.erase();
    expect(await db.settings.count()).toBe(0);
  });
});

describe('chartStore.deleteAllDays', () => {
  it('deletes every day and cycle and remembers each date as deleted then; clear forgets them', async () => {
    const at = '2025-04-01T08:00:00.000Z';
    expect(await chartStore.deleteAllDays(at)).toBe(2);
    expect([await db.observations.count(), await db.cycles.count()]).toEqual([0, 0]);
    expect(await db.deletions.toArray()).toEqual([
      { date: '2025-01-01', deletedAt: at },
      { date: '2025-02-01', deletedAt: at },
    ]);
    await chartStore.clear();
    expect(await db.deletions.count()).toBe(0);
  });
});

describe('chartStore.replaceAll', () => {
  it('puts the copy in place of the chart under new keys, settings only when the copy has them', async () => {
    const copy = {
      cycles: [{ id: 7, startDate: '2025-03-01' }],
      settings: null,
      deletions: [{ date: '2025-02-01', deletedAt: '2025-03-02T00:00:00.000Z' }],
    };
    await chartStore.replaceAll({ ...copy, observations: [day('2025-03-01', { id: 70 })] });
    expect(await dates()).toEqual(['2025-03-01']);
    expect((await db.observations.toArray())[0]!.id).not.toBe(70);
    expect((await db.cycles.toArray()).map((cycle) => cycle.startDate)).toEqual(['2025-03-01']);
    expect(await db.settings.get(1)).toEqual(dark);
    expect(await db.deletions.toArray()).toEqual(copy.deletions);

    const settings = { id: 1, defaultView: 'chart' } as const;
    await chartStore.replaceAll({ observations: [], cycles: [], settings, deletions: [] });
    expect(await db.deletions.count()).toBe(0);
    expect(await db.settings.get(1)).toEqual(settings);
  });

  it('leaves the store as it was when the copy cannot be written', async () => {
    const twice = [day('2025-03-01'), day('2025-03-01')];
    await expect(
      chartStore.replaceAll({ observations: twice, cycles: [], settings: null, deletions: [] }),
    ).rejects.toThrow();
    expect(await dates()).toEqual(['2025-01-01', '2025-02-01']);
    expect(await db.cycles.count()).toBe(2);
  });
});

describe('chartStore.addMissing', () => {
  it('adds only the keys the store and the earlier records lack, keeping their ids', async () => {
    const counts = await chartStore.addMissing({
      cycles: [
        { startDate: '2025-02-01' },
        { id: 9, startDate: '2025-03-01' },
        { startDate: '2025-03-01' },
      ],
      observations: [day('2025-02-01', { notes: 'theirs' }), day('2025-03-02'), day('2025-03-02')],
    });
    expect(counts).toEqual({ cycles: 1, observations: 1 });
    expect(await db.cycles.get(9)).toEqual({ id: 9, startDate: '2025-03-01' });
    expect(await dates()).toEqual(['2025-01-01', '2025-02-01', '2025-03-02']);
    expect((await db.observations.get(80))!.notes).toBe('mine');
  });
});

describe('chartStore.mergeDays', () => {
  it('hands the stored days to the decision, writes it and answers it', async () => {
    const decision = await chartStore.mergeDays((stored) => ({
      add: [day('2025-03-01')],
      replace: stored.filter((d) => d.id === 80).map((d) => ({ ...d, notes: 'theirs' })),
      seen: stored.length,
    }));
    expect(decision.seen).toBe(2);
    expect(await dates()).toEqual(['2025-01-01', '2025-02-01', '2025-03-01']);
    expect((await db.observations.get(80))!.notes).toBe('theirs');
  });

  it('deletes, remembers and forgets deletions as decided', async () => {
    await db.deletions.put({ date: '2025-03-01', deletedAt: '2025-03-02T00:00:00.000Z' });
    const deletion = { date: '2025-01-01', deletedAt: '2025-03-03T00:00:00.000Z' };
    await chartStore.mergeDays((_, deletions) => ({
      add: [day('2025-03-01')],
      replace: [],
      remove: ['2025-01-01'],
      deletions: [deletion],
      undeleted: deletions.map((d) => d.date),
    }));
    expect(await dates()).toEqual(['2025-02-01', '2025-03-01']);
    expect(await db.deletions.toArray()).toEqual([deletion]);
  });
});
