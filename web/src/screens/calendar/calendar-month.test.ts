import { describe, expect, it } from 'vitest';
import { initialMonth, monthRange, shiftMonth } from './calendar-month';

describe('shiftMonth', () => {
  it.each([
    [{ year: 2026, month: 0 }, -1, { year: 2025, month: 11 }],
    [{ year: 2025, month: 11 }, 1, { year: 2026, month: 0 }],
    [{ year: 2025, month: 5 }, 1, { year: 2025, month: 6 }],
    [{ year: 2025, month: 0 }, -13, { year: 2023, month: 11 }],
  ])('%j by %i is %j', (from, delta, expected) => {
    expect(shiftMonth(from, delta)).toEqual(expected);
  });
});

describe('monthRange', () => {
  it.each([
    [{ year: 2024, month: 1 }, ['2024-02-01', '2024-02-29']],
    [{ year: 2025, month: 1 }, ['2025-02-01', '2025-02-28']],
    [{ year: 2025, month: 11 }, ['2025-12-01', '2025-12-31']],
  ])('%j spans %j', (month, expected) => {
    expect(monthRange(month)).toEqual(expected);
  });
});

describe('initialMonth', () => {
  const sample = { year: 2025, month: 0 };
  it.each([
    ['user data wins over the sample', true, false, { year: 2026, month: 11 }],
    ['new user sees the sample month', false, false, sample],
    ['dismissed sample falls back to today', false, true, { year: 2026, month: 11 }],
  ])('%s', (_name, hasCycles, dismissed, expected) => {
    expect(initialMonth(hasCycles, dismissed, '2026-12-15', sample)).toEqual(expected);
  });
});
