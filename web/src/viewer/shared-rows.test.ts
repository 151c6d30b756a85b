import { describe, expect, it } from 'vitest';
import type { Cycle, Observation } from '../core/records';
import { sharedRows } from './shared-rows';

const day = (date: string, cycleId: number): Omit<Observation, 'notes'> => ({
  date,
  cycleId,
  isPeakDay: false,
  intercourse: false,
  stamp: 'green',
  updatedAt: '2025-01-01T00:00:00.000Z',
});

const closed = (id: number, startDate: string, endDate: string, length: number): Cycle => ({
  id,
  startDate,
  endDate,
  length,
});

describe('sharedRows', () => {
  it.each([
    ['only shorter cycles', [closed(1, '2025-01-01', '2025-01-30', 29)], 35],
    ['a 40-day cycle', [closed(1, '2025-01-01', '2025-02-10', 40)], 40],
  ])('with %s makes %i columns', (_, cycles, columns) => {
    expect(sharedRows({ cycles, observations: [] }).columns).toBe(columns);
  });

  it('runs an open cycle to its latest observation, whatever the order of its days', () => {
    const { rows, columns } = sharedRows({
      cycles: [{ id: 7, startDate: '2025-03-01' }],
      observations: [day('2025-04-14', 7), day('2025-03-01', 7), day('2025-03-20', 7)],
    });
    // Mar 1 to Apr 14 is day 45; nothing beyond it, however far today is.
    expect(rows[0]!.extents).toEqual({ closed: false, cycleExtent: 45, placeholderExtent: 45 });
    expect(columns).toBe(45);
  });

  it('gives an open cycle without days one column and no placeholders beyond it', () => {
    const { rows } = sharedRows({ cycles: [{ id: 1, startDate: '2025-03-01' }], observations: [] });
    expect(rows[0]!.extents).toEqual({ closed: false, cycleExtent: 1, placeholderExtent: 1 });
  });

  it('puts the newest start first, numbers the oldest 1 and gives each cycle its own days', () => {
    const { rows } = sharedRows({
      cycles: [{ id: 2, startDate: '2025-02-01' }, closed(1, '2025-01-01', '2025-02-01', 31)],
      observations: [day('2025-02-03', 2), day('2025-01-05', 1), day('2025-01-06', 99)],
    });
    expect(rows.map((row) => [row.number, row.cycle.startDate])).toEqual([
      [2, '2025-02-01'],
      [1, '2025-01-01'],
    ]);
    expect(rows.map((row) => row.observations.map((o) => o.date))).toEqual([
      ['2025-02-03'],
      ['2025-01-05'],
    ]);
  });
});
