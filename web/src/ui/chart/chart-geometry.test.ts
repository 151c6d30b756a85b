import { describe, expect, it } from 'vitest';
import { addDays } from '../../core/date-key';
import {
  cellKinds,
  columnCount,
  columnsNeeded,
  rowExtents,
  rowPieces,
  sampleRowExtents,
  type CellKind,
} from './chart-geometry';

/** Compresses a list of kinds into runs such as "stamp×1 placeholder×1 blank×31". */
function runs(kinds: CellKind[]): string {
  const out: string[] = [];
  let i = 0;
  while (i < kinds.length) {
    let j = i;
    while (kinds[j] === kinds[i]) j++;
    out.push(`${kinds[i]}×${j - i}`);
    i = j;
  }
  return out.join(' ');
}

describe('rowExtents', () => {
  it.each([
    // closed cycles: both extents are the days from start to end, whatever today is
    [
      'closed 29 days',
      { startDate: '2025-01-01', endDate: '2025-01-30' },
      '2025-01-20',
      '2026-06-01',
      29,
      29,
    ],
    [
      'closed across a year end',
      { startDate: '2024-12-20', endDate: '2025-01-25' },
      undefined,
      '2025-01-01',
      36,
      36,
    ],
    // open cycle: L follows the last observation, R reaches today
    [
      'open, today is day 4, last obs day 3',
      { startDate: '2025-03-01' },
      '2025-03-03',
      '2025-03-04',
      3,
      4,
    ],
    ['open, no observation yet', { startDate: '2025-03-01' }, undefined, '2025-03-01', 1, 1],
    [
      'open, observation dated after today',
      { startDate: '2025-03-01' },
      '2025-04-14',
      '2025-03-10',
      45,
      45,
    ],
    ['open, today before the start', { startDate: '2025-03-10' }, '2025-03-12', '2025-03-05', 3, 3],
  ])(
    '%s',
    (
      _name,
      cycle: { startDate: string; endDate?: string },
      last,
      today,
      cycleExtent,
      placeholderExtent,
    ) => {
      const extents = rowExtents(cycle, last, today);
      expect(extents.cycleExtent).toBe(cycleExtent);
      expect(extents.placeholderExtent).toBe(placeholderExtent);
      expect(extents.closed).toBe(cycle.endDate !== undefined);
    },
  );
});

describe('columnCount', () => {
  it.each([
    ['never fewer than 35', [28, 29, 5], 35],
    ['a 40-day closed cycle widens every row', [29, 40, 12], 40],
    ['an open cycle far past its start widens the chart', [29, 61], 61],
    ['no rows', [], 35],
    ['a mistyped century stops at a year of columns', [29, 36_526, 31], 366],
  ])('%s', (_name, needs, expected) => {
    expect(columnCount(needs)).toBe(expected);
  });

  it('takes the open row need from today or a later observation', () => {
    const open = rowExtents({ startDate: '2025-03-01' }, '2025-04-14', '2025-03-10');
    expect(columnsNeeded(open)).toBe(45);
    const closed = rowExtents(
      { startDate: '2025-01-01', endDate: '2025-02-10' },
      '2025-01-05',
      '2025-03-10',
    );
    expect(columnsNeeded(closed)).toBe(40);
  });
});

describe('cellKinds', () => {
  it.each([
    [
      'a 26-day closed cycle in a 40-column chart',
      rowExtents({ startDate: '2025-01-01', endDate: '2025-01-27' }, '2025-01-26', '2025-05-01'),
      [1, 2, 3, 26],
      40,
      'stamp×3 placeholder×22 stamp×1 beyond×14',
    ],
    [
      'current cycle: today is day 4, observations on days 1 and 3',
      rowExtents({ startDate: '2025-03-01' }, '2025-03-03', '2025-03-04'),
      [1, 3],
      35,
      'stamp×1 placeholder×1 stamp×1 placeholder×1 blank×31',
    ],
    [
      'current cycle with a future observation: placeholders run up to it',
      rowExtents({ startDate: '2025-03-01' }, '2025-03-08', '2025-03-02'),
      [1, 8],
      35,
      'stamp×1 placeholder×6 stamp×1 blank×27',
    ],
    [
      'sample row of 29 days: gaps stay blank',
      sampleRowExtents({ length: 29 }, 28),
      [1, 2, 4],
      35,
      'stamp×2 blank×1 stamp×1 blank×25 beyond×6',
    ],
    [
      'sample row without a length uses its day count',
      sampleRowExtents({}, 3),
      [1, 2, 3],
      35,
      'stamp×3 beyond×32',
    ],
  ])('%s', (_name, extents, stamps, columns, expected) => {
    expect(runs(cellKinds(extents, new Set(stamps), columns))).toBe(expected);
  });
});

describe('rowPieces', () => {
  const closed = (length: number) =>
    rowExtents({ startDate: '2020-01-01', endDate: addDays('2020-01-01', length) }, undefined, '');
  it.each([
    ['a cycle within the columns is one piece', closed(29), [1, 29], 366, 'days 1'],
    [
      'a breastfeeding cycle of 400 days continues on a second row',
      closed(400),
      [1, 200, 400],
      366,
      'days 1, days 367',
    ],
    [
      'every row of a long cycle that holds a day is shown',
      closed(1000),
      [1, 500, 800],
      366,
      'days 1, days 367, days 733',
    ],
    [
      'rows without a recorded day between others fold into one gap',
      closed(2000),
      [1, 1900],
      366,
      'days 1, gap 367–1830, days 1831',
    ],
    [
      'a mistyped century: the first row, then one gap to its end',
      closed(36_525),
      [1],
      366,
      'days 1, gap 367–36525',
    ],
    [
      'an open cycle always shows its last row, where today is',
      rowExtents({ startDate: '2020-01-01' }, '2020-01-02', '2022-06-01'),
      [1, 2],
      366,
      'days 1, gap 367–732, days 733',
    ],
  ])('%s', (_name, extents, stamps, columns, expected) => {
    const pieces = rowPieces(extents, new Set(stamps), columns).map((piece) =>
      piece.kind === 'days' ? `days ${piece.offset + 1}` : `gap ${piece.from}–${piece.to}`,
    );
    expect(pieces.join(', ')).toBe(expected);
  });
});
