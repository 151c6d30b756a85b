import { afterEach, describe, expect, it, vi } from 'vitest';
import { addDays, daysBetween, isDateKey, parseDateKey, toDateKey, todayKey } from './date-key';

describe('addDays', () => {
  it.each([
    ['2025-01-31', 1, '2025-02-01'],
    ['2025-01-01', -1, '2024-12-31'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-02-28', 1, '2023-03-01'],
    ['2025-03-08', 2, '2025-03-10'],
    ['2025-10-25', 2, '2025-10-27'],
    ['2025-03-10', -400, '2024-02-04'],
    ['2025-06-15', 0, '2025-06-15'],
  ])('%s + %i = %s', (key, n, expected) => {
    expect(addDays(key, n)).toBe(expected);
  });
});

describe('daysBetween', () => {
  it.each([
    ['2025-03-08', '2025-03-10', 2],
    ['2025-03-10', '2025-03-08', -2],
    ['2025-10-25', '2025-10-27', 2],
    ['2025-01-01', '2025-01-01', 0],
    ['2024-01-01', '2025-01-01', 366],
    ['2025-01-01', '2025-01-29', 28],
  ])('%s to %s is %i', (a, b, expected) => {
    expect(daysBetween(a, b)).toBe(expected);
  });
});

describe('across daylight-saving changes', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each(['America/New_York', 'Europe/Berlin', 'Australia/Sydney'])(
    'counts and adds whole days in %s',
    (tz) => {
      process.env.TZ = tz;
      for (const [a, b] of [
        ['2025-03-08', '2025-03-10'],
        ['2025-03-29', '2025-03-31'],
        ['2025-10-25', '2025-10-27'],
        ['2025-04-05', '2025-04-07'],
        ['2025-11-01', '2025-11-03'],
      ]) {
        expect(daysBetween(a, b)).toBe(2);
        expect(daysBetween(b, a)).toBe(-2);
        expect(addDays(a, 2)).toBe(b);
        expect(addDays(b, -2)).toBe(a);
      }
    },
  );
});

describe('toDateKey and parseDateKey', () => {
  it('pads month and day and round-trips through local midnight', () => {
    expect(toDateKey(new Date(2025, 0, 5, 23, 59))).toBe('2025-01-05');
    const date = parseDateKey('2025-12-09');
    expect([date.getFullYear(), date.getMonth(), date.getDate(), date.getHours()]).toEqual([
      2025, 11, 9, 0,
    ]);
    expect(parseDateKey('0099-03-01').getFullYear()).toBe(99);
  });

  it('takes today from the local clock', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 6, 4, 0, 0, 1));
    expect(todayKey()).toBe('2026-07-04');
    vi.useRealTimers();
  });
});

describe('isDateKey', () => {
  it.each([
    ['2025-02-28', true],
    ['2024-02-29', true],
    ['2025-12-31', true],
    ['2025-02-30', false],
    ['2023-02-29', false],
    ['2025-04-31', false],
    ['2025-13-01', false],
    ['2025-00-10', false],
    ['2025-01-00', false],
    ['2025-1-05', false],
    ['25-01-05', false],
    ['2025-01-05T00:00', false],
    [' 2025-01-05', false],
    ['', false],
    [20250105, false],
    [undefined, false],
  ])('%j -> %s', (value, expected) => {
    expect(isDateKey(value)).toBe(expected);
  });
});

describe('daysBetween against the local calendar', () => {
  it('agrees with adding days, across leap years, centuries and small years', () => {
    for (const start of ['1899-12-25', '2000-02-27', '2023-12-30', '0099-12-30', '2100-02-27']) {
      for (const n of [-800, -366, -59, -1, 0, 1, 2, 31, 365, 1461]) {
        expect(daysBetween(start, addDays(start, n))).toBe(n);
      }
    }
  });
});
