import { describe, expect, it } from 'vitest';
import {
  firstWeekdayOfMonth,
  monthDateKeys,
  monthDayLabel,
  monthYearLabel,
  weekdayShort,
} from './date-labels';

describe('English labels', () => {
  it.each([
    ['2025-01-05', 'Sun', 'Jan 5'],
    ['2025-01-08', 'Wed', 'Jan 8'],
    ['2025-09-26', 'Fri', 'Sep 26'],
    ['2024-02-29', 'Thu', 'Feb 29'],
    ['2025-12-13', 'Sat', 'Dec 13'],
  ])('%s is %s, %s', (key, weekday, monthDay) => {
    expect(weekdayShort(key)).toBe(weekday);
    expect(monthDayLabel(key)).toBe(monthDay);
  });

  it('names the full month and year', () => {
    expect(monthYearLabel(2025, 0)).toBe('January 2025');
    expect(monthYearLabel(2024, 11)).toBe('December 2024');
  });
});

describe('month days', () => {
  it.each([
    [2024, 1, 29, '2024-02-01', '2024-02-29'],
    [2025, 1, 28, '2025-02-01', '2025-02-28'],
    [2025, 3, 30, '2025-04-01', '2025-04-30'],
    [2025, 11, 31, '2025-12-01', '2025-12-31'],
  ])('%i month %i has %i days from %s to %s', (year, month, count, first, last) => {
    const keys = monthDateKeys(year, month);
    expect(keys).toHaveLength(count);
    expect(keys[0]).toBe(first);
    expect(keys.at(-1)).toBe(last);
  });

  it.each([
    [2025, 0, 3],
    [2024, 8, 0],
    [2025, 1, 6],
  ])('%i month %i starts on weekday %i', (year, month, weekday) => {
    expect(firstWeekdayOfMonth(year, month)).toBe(weekday);
  });
});
