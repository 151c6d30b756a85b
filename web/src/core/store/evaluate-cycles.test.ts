import './store-test-setup';
import { describe, expect, it, vi } from 'vitest';
import { stampContextResolver } from '../chart-index';
import { cycleService } from './cycle-service';
import { addDays } from '../date-key';
import { evaluateCycles } from './evaluate-cycles';
import { db } from './ovu-ledger';
import { findPeakDay } from '../peak-day';
import type { Observation } from '../records';
import { determineStamp } from '../stamp-rules';
import { days, day } from '../test-days';

async function chart(observations: Observation[]): Promise<void> {
  await db.observations.bulkAdd(observations);
  await evaluateCycles();
}

async function cycleSummary(): Promise<string[]> {
  const cycles = await cycleService.getAll();
  return cycles.map(
    (c) => `${c.startDate}..${c.endDate ?? ''} ${c.length ?? '-'} peak ${c.peakDay ?? '-'}`,
  );
}

/** Checks what must hold after every evaluation, independently of how it got there. */
async function expectConsistentChart(): Promise<void> {
  const observations = await db.observations.orderBy('date').toArray();
  const cycles = await cycleService.getAll();
  const contextOf = stampContextResolver(observations, cycles);
  cycles.forEach((cycle, i) => {
    const next = cycles[i + 1];
    expect(cycle.endDate).toBe(next?.startDate);
    const members = observations.filter((o) => o.cycleId === cycle.id);
    expect(
      members.every((o) => o.date >= cycle.startDate && (!next || o.date < next.startDate)),
    ).toBe(true);
    expect(cycle.peakDay).toBe(findPeakDay(members));
  });
  if (observations.length > 0) expect(cycles[0].startDate).toBe(observations[0].date);
  for (const o of observations) {
    expect(cycles.some((c) => c.id === o.cycleId)).toBe(true);
    expect(o.stamp).toBe(determineStamp(o, contextOf(o.date)));
  }
}

describe('evaluateCycles', () => {
  it('builds cycles, Peak Days, memberships and stamps', async () => {
    await chart([
      ...days('2025-01-01', 'H M L . . 6 8/C 10/K 10/KL 6 . . . . .'),
      ...days('2025-01-29', 'H M L . 6 10'),
    ]);
    expect(await cycleSummary()).toEqual([
      '2025-01-01..2025-01-29 28 peak 2025-01-09',
      '2025-01-29.. - peak -',
    ]);
    const stamps = (await db.observations.orderBy('date').toArray()).map((o) => o.stamp);
    expect(stamps).toEqual([
      ...[
        'red',
        'red',
        'red',
        'green',
        'green',
        'whiteBaby',
        'whiteBaby',
        'whiteBaby',
        'whiteBaby',
      ],
      ...['whiteBaby1', 'greenBaby2', 'greenBaby3', 'green', 'green', 'green'],
      ...['red', 'red', 'red', 'green', 'whiteBaby', 'whiteBaby'],
    ]);
    await expectConsistentChart();
  });

  it('writes nothing when nothing changed, and only the changed records otherwise', async () => {
    await chart(days('2025-01-01', 'H M L . . 6 8 10/K 6 . . . . . . . . . . . . . . . L M'));
    expect(await evaluateCycles()).toEqual({
      cyclesWritten: 0,
      cyclesDeleted: 0,
      observationsWritten: 0,
    });

    const [one] = await db.observations.where('date').equals('2025-01-12').toArray();
    await db.observations.put({ ...one, mucusStretch: '6' });
    expect(await evaluateCycles()).toEqual({
      cyclesWritten: 0,
      cyclesDeleted: 0,
      observationsWritten: 1,
    });
  });

  it('keeps the id of a cycle whose start survives and keeps fields it does not know', async () => {
    await chart(days('2025-01-01', 'H M L . . . . . . . . . . . . . . . . . . . . . . . . . H'));
    const [first, second] = await cycleService.getAll();
    await db.cycles.put({ ...first, origin: 'backup' } as typeof first);
    await db.observations.bulkAdd(days('2025-02-01', 'M L'));
    await evaluateCycles();
    const after = await cycleService.getAll();
    expect(after.map((c) => c.id)).toEqual([first.id, second.id]);
    expect(after[0]).toMatchObject({ origin: 'backup' });
    await expectConsistentChart();
  });

  it('moves a deleted start to the next qualifying day, with a new id, or merges into the cycle before', async () => {
    await chart([
      ...days('2025-01-01', 'H M . . . . . . . . . . . . . . . . . . . . . . . .'),
      ...days('2025-01-27', 'H M . .'),
    ]);
    const [, second] = await cycleService.getAll();

    await db.observations.where('date').equals('2025-01-27').delete();
    await evaluateCycles();
    const moved = await cycleService.getAll();
    expect(moved.map((c) => c.startDate)).toEqual(['2025-01-01', '2025-01-28']);
    expect(moved[1].id).not.toBe(second.id);
    expect(await cycleService.getById(second.id as number)).toBeUndefined();

    await db.observations.where('date').equals('2025-01-28').delete();
    await evaluateCycles();
    expect(await cycleSummary()).toEqual(['2025-01-01.. - peak -']);
    expect((await cycleService.getAll())[0].id).toBe(moved[0].id);
    await expectConsistentChart();
  });

  it('clears a Peak Day that no longer holds and empties the cycles with the last observation', async () => {
    await chart(days('2025-01-01', 'H 10 .'));
    expect(await cycleSummary()).toEqual(['2025-01-01.. - peak 2025-01-02']);
    await db.observations.where('date').equals('2025-01-03').delete();
    await evaluateCycles();
    expect(await cycleSummary()).toEqual(['2025-01-01.. - peak -']);
    await db.observations.clear();
    await evaluateCycles();
    expect(await db.cycles.count()).toBe(0);
  });

  it('keeps the first of several stored cycles with one start and deletes the others', async () => {
    await db.cycles.bulkAdd([
      { startDate: '2025-01-01' },
      { startDate: '2025-01-01' },
      { startDate: '2024-12-01' },
    ]);
    const firstId = (await db.cycles.toArray())[0].id;
    await chart(days('2025-01-01', 'H M'));
    const cycles = await cycleService.getAll();
    expect(cycles.map((c) => c.id)).toEqual([firstId]);
    await expectConsistentChart();
  });

  it('leaves the cycles untouched when a write of the reconciliation fails', async () => {
    await chart(days('2025-01-01', 'H M . . . L'));
    const before = await cycleService.getAll();
    await db.observations.add(day('2025-02-10', { bleeding: 'H' }));
    const failing = vi
      .spyOn(db.observations, 'bulkPut')
      .mockRejectedValueOnce(new Error('disk full'));
    await expect(evaluateCycles()).rejects.toThrow('disk full');
    failing.mockRestore();
    expect(await cycleService.getAll()).toEqual(before);
    expect(
      (await db.observations.where('date').equals('2025-02-10').first())?.cycleId,
    ).toBeUndefined();
    await evaluateCycles();
    await expectConsistentChart();
  });

  it('stays consistent through a long mixed history', async () => {
    const codes = ['H', 'M', 'L', 'VL', '.', '.', '6', '8/C', '10/K', '10DL', '4', '.'];
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return seed % n;
    };
    for (let i = 0; i < 60; i++) {
      const date = addDays('2025-01-01', random(120));
      const existing = await db.observations.where('date').equals(date).first();
      if (existing && random(3) === 0) {
        await db.observations.delete(existing.id as number);
      } else {
        const [template] = days(date, codes[random(codes.length)]);
        const fields = {
          ...template,
          isPeakDay: random(15) === 0,
          isCycleStart: random(12) === 0 || undefined,
        };
        if (existing) await db.observations.put({ ...existing, ...fields });
        else await db.observations.add(fields);
      }
      await evaluateCycles();
      await expectConsistentChart();
    }
  });
});
