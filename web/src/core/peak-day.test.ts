import { describe, expect, it } from 'vitest';
import { findPeakDay } from './peak-day';
import type { Observation } from './records';
import { day, days } from './test-days';

describe('findPeakDay', () => {
  it.each<[string, Observation[], string | undefined]>([
    ['confirmed by the following record', days('2025-01-11', '6 10/K 8/C'), '2025-01-12'],
    ['last record still peak-type is not yet a Peak Day', days('2025-01-11', '6 10/K'), undefined],
    [
      'a later record on any date confirms',
      [...days('2025-01-11', '6 10/K'), day('2025-01-20')],
      '2025-01-12',
    ],
    ['the last peak-type day wins', days('2025-01-10', '10 6 8/L . .'), '2025-01-12'],
    ['neither marked nor peak-type', days('2025-01-01', 'H . 6 8/C .'), undefined],
    ['no days', [], undefined],
    [
      'the latest marked day wins over detection',
      [
        day('2025-01-05', { isPeakDay: true }),
        day('2025-01-09', { isPeakDay: true }),
        ...days('2025-01-12', '10 .'),
      ],
      '2025-01-09',
    ],
    [
      'a marked last day needs no confirmation',
      [...days('2025-01-01', '6'), day('2025-01-02', { isPeakDay: true })],
      '2025-01-02',
    ],
  ])('%s', (_name, cycleDays, expected) => {
    expect(findPeakDay(cycleDays)).toBe(expected);
  });
});
