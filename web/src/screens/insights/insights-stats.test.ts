import { describe, expect, it } from 'vitest';
import type { Cycle } from '../../core';
import { insightsStats, roundedAverage } from './insights-stats';

/** Closed cycles of the given lengths back to back from 2025-01-01, then an open one. */
function cycles(lengths: number[], open = true): Cycle[] {
  const out: Cycle[] = [];
  let start = new Date(2025, 0, 1);
  const pad = (n: number) => String(n).padStart(2, '0');
  const key = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  lengths.forEach((length, i) => {
    const end = new Date(start.getFullYear(), start.getMonth(), start.getDate() + length);
    out.push({ id: i + 1, startDate: key(start), endDate: key(end), length });
    start = end;
  });
  if (open) out.push({ id: lengths.length + 1, startDate: key(start) });
  return out;
}

const today = '2025-12-31';

describe('roundedAverage', () => {
  it.each([
    [[29, 30], 30],
    [[28, 29], 29],
    [[28, 28, 29], 28],
    [[29], 29],
    [[27, 28, 28, 28], 28],
    [[], undefined],
  ])('%j gives %s', (values, expected) => {
    expect(roundedAverage(values)).toBe(expected);
  });
});

describe('insightsStats', () => {
  it('counts the open cycle but leaves it out of the lengths', () => {
    const stats = insightsStats(cycles([29, 30]), 75, today);
    expect(stats).toMatchObject({
      cycleCount: 3,
      observationCount: 75,
      completedLengths: [29, 30],
      averageLength: 30,
    });
  });

  it('has no average when only the current cycle exists', () => {
    const stats = insightsStats([{ id: 1, startDate: '2025-03-01' }], 4, today);
    expect(stats.cycleCount).toBe(1);
    expect(stats.averageLength).toBeUndefined();
    expect(stats.latestPeakDay).toBeUndefined();
    expect(stats.completedLengths).toEqual([]);
  });

  it('takes a missing length from the end date', () => {
    const stats = insightsStats(
      [
        { id: 1, startDate: '2025-01-30', endDate: '2025-03-02' },
        { id: 2, startDate: '2025-03-02' },
      ],
      1,
      today,
    );
    expect(stats.completedLengths).toEqual([31]);
  });

  it('leaves out cycles that have not ended by today', () => {
    const list = [
      ...cycles([28, 30], false),
      { id: 3, startDate: '2025-02-28', length: 386 },
      { id: 4, startDate: '2026-03-21' },
    ];
    const stats = insightsStats(list, 120, today);
    expect(stats.cycleCount).toBe(4);
    expect(stats.completedLengths).toEqual([28, 30]);
    expect(stats.averageLength).toBe(29);
    expect(insightsStats(list, 120, '2026-03-21').completedLengths).toEqual([28, 30, 386]);
  });

  it('takes the latest peak day from the last cycle that has one', () => {
    const list = cycles([28, 30]);
    list[0]!.peakDay = '2025-01-14';
    list[1]!.peakDay = '2025-02-12';
    expect(insightsStats(list, 10, today).latestPeakDay).toBe('2025-02-12');
    list[2]!.peakDay = '2025-03-15';
    expect(insightsStats(list, 10, today).latestPeakDay).toBe('2025-03-15');
  });
});
