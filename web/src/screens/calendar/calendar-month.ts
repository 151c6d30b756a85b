// The month the calendar shows: a year and a month index 0–11, with stepping and the opening choice.
import type { DateKey } from '../../core';

export interface YearMonth {
  year: number;
  /** 0 for January to 11 for December. */
  month: number;
}

export function monthOf(date: DateKey): YearMonth {
  return { year: Number(date.slice(0, 4)), month: Number(date.slice(5, 7)) - 1 };
}

/** The month `delta` months away; years roll over in both directions. */
export function shiftMonth({ year, month }: YearMonth, delta: number): YearMonth {
  const index = year * 12 + month + delta;
  return { year: Math.floor(index / 12), month: ((index % 12) + 12) % 12 };
}

/** First and last DateKey of the month. */
export function monthRange({ year, month }: YearMonth): [DateKey, DateKey] {
  const mm = String(month + 1).padStart(2, '0');
  const last = new Date(year, month + 1, 0).getDate();
  return [`${year}-${mm}-01`, `${year}-${mm}-${String(last).padStart(2, '0')}`];
}

/** Where the calendar opens: today's month for a user with data or a dismissed sample, else the sample's month. */
export function initialMonth(
  hasCycles: boolean,
  sampleDismissed: boolean,
  today: DateKey,
  sampleMonth: YearMonth,
): YearMonth {
  if (hasCycles || sampleDismissed) return monthOf(today);
  return { ...sampleMonth };
}
