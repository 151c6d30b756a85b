// DateKey: a local calendar day as "YYYY-MM-DD". Text order is date order, so DateKeys compare as text.

export type DateKey = string;

const dateKeyPattern = /^(\d{4})-(\d{2})-(\d{2})$/;

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** The DateKey of a local calendar date: four-digit year, month and day padded to two digits. */
export function toDateKey(date: Date): DateKey {
  return `${String(date.getFullYear()).padStart(4, '0')}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** Today's DateKey from the local clock and time zone. */
export function todayKey(): DateKey {
  return toDateKey(new Date());
}

/** The local date at midnight of a valid DateKey. */
export function parseDateKey(key: DateKey): Date {
  const [year, month, day] = key.split('-').map(Number);
  const date = new Date(year, month - 1, day);
  // new Date(y, m, d) maps years 0-99 onto 1900-1999.
  date.setFullYear(year, month - 1, day);
  return date;
}

/** True when the value is a DateKey naming a real calendar day (2025-02-30 is not one). */
export function isDateKey(value: unknown): value is DateKey {
  if (typeof value !== 'string') return false;
  const match = dateKeyPattern.exec(value);
  if (!match) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= daysInMonth(year, month - 1);
}

/** Number of days in a month (month index 0-11). */
export function daysInMonth(year: number, monthIndex: number): number {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, monthIndex + 1, 0);
  return date.getDate();
}

/** The DateKey n calendar days later (earlier when n is negative); daylight saving never shifts it. */
export function addDays(key: DateKey, n: number): DateKey {
  const date = parseDateKey(key);
  date.setDate(date.getDate() + n);
  return toDateKey(date);
}

/** Days since 1970-01-01 on the proleptic Gregorian calendar (H. Hinnant's days_from_civil). */
function dayNumber(key: DateKey): number {
  const [y, m, d] = key.split('-').map(Number);
  const year = m <= 2 ? y - 1 : y;
  const era = Math.floor(year / 400);
  const yearOfEra = year - era * 400;
  const dayOfYear = Math.floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  const dayOfEra =
    yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

/**
 * Signed number of calendar days from a to b (b − a): the same whole days as rounding the difference
 * of the two local midnights, counted on the calendar so 23- and 25-hour days never matter.
 */
export function daysBetween(a: DateKey, b: DateKey): number {
  return dayNumber(b) - dayNumber(a);
}
