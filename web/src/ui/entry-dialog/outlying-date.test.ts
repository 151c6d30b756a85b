import { describe, expect, it } from 'vitest';
import { addDays } from '../../core';
import { countOutlying, outlyingDistance, outlyingQuestion } from './outlying-date';

const today = '2026-12-15';
const recorded = ['2025-01-01', '2025-01-02', '2026-12-01', '2026-12-14'];

describe('outlyingDistance', () => {
  it.each([
    ['a day among the others', '2026-12-10', recorded, undefined],
    ['today', today, recorded, undefined],
    ['a gap of under a year inside the chart', '2025-06-01', recorded, undefined],
    ['a mistyped century', '1926-11-19', recorded, 35_838],
    ['year 0006', '0006-12-14', recorded, 737_078],
    ['exactly a year before the first day', '2024-01-02', recorded, undefined],
    ['a year and a day before the first day', '2024-01-01', recorded, 366],
    ['tomorrow, next to today', '2026-12-16', recorded, 2],
    ['the first day ever, far in the past', '2000-12-15', [], undefined],
    ['the first day ever, this year', '2026-03-01', [], undefined],
    ['the first day ever, in the future', '2027-12-15', [], 365],
  ])('%s', (_, date, others, expected) => {
    expect(outlyingDistance(date, others, today)).toBe(expected);
  });
});

describe('countOutlying', () => {
  const nextSpring = Array.from({ length: 40 }, (_, day) => addDays('2027-03-20', day));
  it.each([
    ['days among the recorded ones', ['2026-12-02', '2026-12-03'], recorded, 0],
    ['days already recorded', recorded, recorded, 0],
    ['a run of days next spring, each close to the next', nextSpring, recorded, 40],
    ['a run into an empty chart, ending today', ['2026-12-14', today], [], 0],
    ['a run into an empty chart, ending tomorrow', [today, '2026-12-16'], [], 1],
    ['an old chart into an empty one', ['1999-01-01', '1999-01-02'], [], 0],
    ['a day two years before the recorded ones', ['2022-06-01'], recorded, 1],
    ['an older chart of its own, years back', ['2022-06-01', '2022-06-02'], recorded, 0],
  ])('%s', (_, added, others, expected) => {
    expect(countOutlying(added, others, today)).toBe(expected);
  });
});

describe('outlyingQuestion', () => {
  it('names the date with its year and counts the days', () => {
    expect(outlyingQuestion('1926-11-19', 36_526)).toBe(
      'Nov 19, 1926 is 36,526 days from your other days. Save it anyway?',
    );
    expect(outlyingQuestion('2026-12-16', 1)).toBe(
      'Dec 16, 2026 is 1 day from your other days. Save it anyway?',
    );
  });
});
