import { describe, expect, it } from 'vitest';
import { splitIntoCycles } from './cycle-split';
import type { Observation } from './records';
import { day, days } from './test-days';

/** Each cycle as "start..end length (records)", e.g. "2025-01-01..2025-01-29 28 (5)"; the last has no end. */
function cyclesOf(observations: Observation[]): string[] {
  return splitIntoCycles(observations).map((c) => {
    const span = `${c.startDate}..${c.endDate ?? ''}`;
    return c.length === undefined
      ? `${span} (${c.days.length})`
      : `${span} ${c.length} (${c.days.length})`;
  });
}

describe('splitIntoCycles', () => {
  it.each<[string, Observation[], string[]]>([
    ['no observations', [], []],
    [
      'VL between flow days is not flow and two non-flow records do not end the cycle',
      days('2025-01-01', 'H M M L VL VL L'),
      ['2025-01-01.. (7)'],
    ],
    [
      'three dry records then flow start a new cycle whatever the days since flow',
      days('2025-01-01', 'H M L . . . - L'),
      ['2025-01-01..2025-01-08 7 (6)', '2025-01-08.. (1)'],
    ],
    [
      'only period days: a new cycle 14 days after the last flow day',
      [...days('2025-01-01', 'H H H H H'), day('2025-01-29', { bleeding: 'H' })],
      ['2025-01-01..2025-01-29 28 (5)', '2025-01-29.. (1)'],
    ],
    [
      'flow 13 days after the last flow day with two dry records stays in the cycle',
      [...days('2025-01-01', 'H . .'), day('2025-01-14', { bleeding: 'L' })],
      ['2025-01-01.. (4)'],
    ],
    [
      'charting begins on a dry day: the first flow starts a new cycle',
      days('2025-01-01', '. H M'),
      ['2025-01-01..2025-01-02 1 (1)', '2025-01-02.. (2)'],
    ],
    [
      'a dry first day marked as start guards flow under 14 days',
      [day('2025-01-01', { isCycleStart: true, mucusStretch: '0' }), ...days('2025-01-05', 'H M')],
      ['2025-01-01.. (3)'],
    ],
    [
      'a marked start with VL and H two days later is one cycle',
      [day('2025-03-01', { isCycleStart: true, bleeding: 'VL' }), ...days('2025-03-03', 'H')],
      ['2025-03-01.. (2)'],
    ],
    [
      'a marked start with H 14 days later after three dry records: a new cycle on the H day',
      [
        day('2025-03-01', { isCycleStart: true, bleeding: 'VL' }),
        ...days('2025-03-05', '. . .'),
        day('2025-03-15', { bleeding: 'H' }),
      ],
      ['2025-03-01..2025-03-15 14 (4)', '2025-03-15.. (1)'],
    ],
    [
      'a marked start with H 13 days later after three dry records stays guarded',
      [
        day('2025-03-01', { isCycleStart: true, bleeding: 'VL' }),
        ...days('2025-03-05', '. . .'),
        day('2025-03-14', { bleeding: 'H' }),
      ],
      ['2025-03-01.. (5)'],
    ],
    [
      'a marked start without bleeding the day after a cycle began makes a one-day cycle',
      [...days('2025-01-01', 'H'), day('2025-01-02', { isCycleStart: true, mucusStretch: '6' })],
      ['2025-01-01..2025-01-02 1 (1)', '2025-01-02.. (1)'],
    ],
    [
      'a marked start inside a guarded cycle still starts a new one',
      [day('2025-01-01', { isCycleStart: true }), day('2025-01-03', { isCycleStart: true })],
      ['2025-01-01..2025-01-03 2 (1)', '2025-01-03.. (1)'],
    ],
    [
      'isCycleStart other than the boolean true is ignored',
      [
        ...days('2025-01-01', 'H .'),
        day('2025-01-03', { isCycleStart: 'true' as unknown as boolean }),
      ],
      ['2025-01-01.. (3)'],
    ],
    [
      'brown is not flow',
      [...days('2025-01-01', 'H . . .'), day('2025-01-05', { brown: true })],
      ['2025-01-01.. (5)'],
    ],
  ])('%s', (_name, observations, expected) => {
    expect(cyclesOf(observations)).toEqual(expected);
  });
});
