import { describe, expect, it } from 'vitest';
import { peakDatesOf, stampContextInCycle } from './cycle-stamp-context';
import type { StampContext } from './stamp-context';
import { day, days } from './test-days';

describe('stampContextInCycle', () => {
  // 1 Jan flow, mucus from 5 Jan, detected Peak Day 7 Jan.
  const cycle = days('2025-01-01', 'H M . . 6 8 10/K . - . . 6');
  const peaks = peakDatesOf(cycle, '2025-01-07');

  it.each<[string, StampContext]>([
    ['2025-01-03', {}],
    ['2025-01-05', { inFertileWindow: true }],
    ['2025-01-06', { inFertileWindow: true }],
    ['2025-01-07', { peakDay: '2025-01-07' }],
    ['2025-01-08', { peakDay: '2025-01-07', postPeakCount: 1 }],
    ['2025-01-09', { peakDay: '2025-01-07', postPeakCount: 2 }],
    ['2025-01-10', { peakDay: '2025-01-07', postPeakCount: 3 }],
    ['2025-01-11', { peakDay: '2025-01-07', pastPostPeakWindow: true }],
    ['2025-01-12', { peakDay: '2025-01-07', pastPostPeakWindow: true }],
  ])('%s in a cycle with a detected Peak Day', (date, expected) => {
    expect(stampContextInCycle(date, cycle, peaks)).toEqual(expected);
  });

  it('counts each day from the latest marked Peak Day before it', () => {
    const marked = [
      day('2025-01-05', { isPeakDay: true }),
      ...days('2025-01-06', '. .'),
      day('2025-01-08', { isPeakDay: true, mucusStretch: '10' }),
      ...days('2025-01-09', '. . . .'),
    ];
    const dates = peakDatesOf(marked, '2025-01-08');
    expect(dates).toEqual(['2025-01-05', '2025-01-08']);
    expect(stampContextInCycle('2025-01-07', marked, dates)).toEqual({
      peakDay: '2025-01-05',
      postPeakCount: 2,
    });
    expect(stampContextInCycle('2025-01-08', marked, dates)).toEqual({ peakDay: '2025-01-08' });
    expect(stampContextInCycle('2025-01-12', marked, dates)).toEqual({
      peakDay: '2025-01-08',
      pastPostPeakWindow: true,
    });
    expect(stampContextInCycle('2025-01-04', marked, dates)).toEqual({});
  });

  it('is the fertile window before a peak date once the cycle had mucus', () => {
    const cycleDays = days('2025-01-01', '. 6 . . 10');
    expect(stampContextInCycle('2025-01-01', cycleDays, ['2025-01-05'])).toEqual({});
    expect(stampContextInCycle('2025-01-03', cycleDays, ['2025-01-05'])).toEqual({
      inFertileWindow: true,
    });
    expect(stampContextInCycle('2025-01-03', cycleDays, [])).toEqual({ inFertileWindow: true });
  });
});
