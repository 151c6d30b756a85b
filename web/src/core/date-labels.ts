// English day and month labels, whatever the device's language.
import { daysInMonth, parseDateKey, toDateKey, type DateKey } from './date-key';

const weekdayNames = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const monthShortNames = [
  'Jan',
  'Feb',
  'Mar',
  'Apr',
  'May',
  'Jun',
  'Jul',
  'Aug',
  'Sep',
  'Oct',
  'Nov',
  'Dec',
];
const monthFullNames = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

/** English short weekday of a day: "Sun" to "Sat". */
export function weekdayShort(key: DateKey): string {
  return weekdayNames[parseDateKey(key).getDay()];
}

/** Short month and day without leading zero, e.g. "Jan 5". */
export function monthDayLabel(key: DateKey): string {
  const date = parseDateKey(key);
  return `${monthShortNames[date.getMonth()]} ${date.getDate()}`;
}

/** Full month name and day without leading zero, e.g. "January 5". */
export function monthDayLongLabel(key: DateKey): string {
  const date = parseDateKey(key);
  return `${monthFullNames[date.getMonth()]} ${date.getDate()}`;
}

/** Full month name and four-digit year, e.g. "January 2025" (month index 0-11). */
export function monthYearLabel(year: number, monthIndex: number): string {
  return `${monthFullNames[monthIndex]} ${String(year).padStart(4, '0')}`;
}

/** The DateKeys of every day of a month, first to last (month index 0-11). */
export function monthDateKeys(year: number, monthIndex: number): DateKey[] {
  const count = daysInMonth(year, monthIndex);
  const keys: DateKey[] = [];
  for (let day = 1; day <= count; day++) {
    const date = new Date(2000, 0, 1);
    date.setFullYear(year, monthIndex, day);
    keys.push(toDateKey(date));
  }
  return keys;
}

/** Weekday of the month's first day, 0 = Sunday to 6 = Saturday (month index 0-11). */
export function firstWeekdayOfMonth(year: number, monthIndex: number): number {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, monthIndex, 1);
  return date.getDay();
}
