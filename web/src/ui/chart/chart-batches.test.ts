import { describe, expect, it } from 'vitest';
import { addDays, type Cycle } from '../../core';
import { firstRowCount, LATER_BATCH, rowBatches } from './chart-batches';

/** `count` closed cycles of 30 days from 2020-01-01; the last one open unless told otherwise. */
function cycles(count: number, open: number[] = [count - 1]): Cycle[] {
  return Array.from({ length: count }, (_, i) => {
    const startDate = addDays('2020-01-01', 30 * i);
    return open.includes(i)
      ? { id: i + 1, startDate }
      : { id: i + 1, startDate, endDate: addDays(startDate, 30), length: 30 };
  });
}

describe('rowBatches', () => {
  it.each([
    ['a short chart in one batch', 5, 10, [5]],
    ['first batch, then batches of the later size', 50, 10, [10, 16, 16, 8]],
    ['a first batch of none still holds the newest cycle', 3, 0, [1, 2]],
  ])('%s', (_, count, first, sizes) => {
    const all = cycles(count);
    const batches = rowBatches(all, first);
    expect(batches.map((batch) => batch.cycles.length)).toEqual(sizes);
    // Every cycle once, newest first, and each batch's days run from its oldest start up to the
    // next newer batch's start.
    expect(batches.flatMap((batch) => batch.cycles)).toEqual(
      Array.from({ length: count }, (_, i) => count - 1 - i),
    );
    batches.forEach((batch, i) => {
      expect(batch.from).toBe(all[batch.cycles.at(-1)!]!.startDate);
      expect(batch.before).toBe(i === 0 ? undefined : batches[i - 1]!.from);
    });
  });

  it('takes every cycle without an end into the first batch, whose days set the width', () => {
    const batches = rowBatches(cycles(40, [20, 39]), 5);
    expect(batches[0]!.cycles).toContain(20);
    expect(batches[0]!.cycles).toHaveLength(20);
    expect(batches.slice(1).every((batch) => batch.cycles.length <= LATER_BATCH)).toBe(true);
  });
});

describe('firstRowCount', () => {
  it('fills the window at every zoom, denser zooms needing more rows', () => {
    const [normal, compact, trend] = (['normal', 'compact', 'trend'] as const).map((zoom) =>
      firstRowCount(zoom, 844),
    );
    expect(normal! * 94).toBeGreaterThan(844);
    expect(compact! * 75).toBeGreaterThan(844);
    expect(trend! * 42).toBeGreaterThan(844);
    expect(normal).toBeLessThan(compact!);
    expect(compact).toBeLessThan(trend!);
  });
});
