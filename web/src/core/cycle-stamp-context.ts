// Computes the StampContext of a day from its cycle's observations and the cycle's Peak Day.
import { daysBetween, type DateKey } from './date-key';
import { isMucusCode } from './mucus';
import type { Observation } from './records';
import type { StampContext } from './stamp-context';

const postPeakDays = 3;

/** Peak dates of a cycle in ascending order: the marked days, else the cycle's `peakDay` alone. */
export function peakDatesOf(
  days: readonly Observation[],
  cyclePeakDay: DateKey | undefined,
): DateKey[] {
  const marked = days.filter((day) => day.isPeakDay === true).map((day) => day.date);
  if (marked.length > 0) return marked.sort();
  return cyclePeakDay ? [cyclePeakDay] : [];
}

/**
 * The context of day `date` in a cycle whose observations (in date order) are `days`.
 * Post-peak counts are calendar days from the latest peak date before the day.
 */
export function stampContextInCycle(
  date: DateKey,
  days: readonly Observation[],
  peakDates: readonly DateKey[],
): StampContext {
  const beforePeak = (): StampContext => {
    const hadMucus = days.some((day) => day.date <= date && isMucusCode(day.mucusStretch));
    return hadMucus ? { inFertileWindow: true } : {};
  };
  if (peakDates.length === 0) return beforePeak();
  if (peakDates.includes(date)) return { peakDay: date };
  const earlier = peakDates.filter((p) => p < date);
  if (earlier.length === 0) return beforePeak();
  const peak = earlier[earlier.length - 1];
  const n = daysBetween(peak, date);
  if (n >= 1 && n <= postPeakDays) return { peakDay: peak, postPeakCount: n as 1 | 2 | 3 };
  return { peakDay: peak, pastPostPeakWindow: true };
}
