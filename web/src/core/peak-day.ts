// Finds a cycle's Peak Day: the latest day the user marked, else the last peak-type mucus day
// once a later record in the cycle confirms it.
import type { DateKey } from './date-key';
import { isPeakTypeMucus } from './mucus';
import type { Observation } from './records';

/** The Peak Day of a cycle's observations given in date order, or undefined when it has none yet. */
export function findPeakDay(days: readonly Observation[]): DateKey | undefined {
  for (let i = days.length - 1; i >= 0; i--) {
    if (days[i].isPeakDay === true) return days[i].date;
  }
  for (let i = days.length - 1; i >= 0; i--) {
    if (!isPeakTypeMucus(days[i].mucusStretch, days[i].mucusCharacteristics)) continue;
    // The last record of a cycle is not yet confirmed as its Peak Day.
    return i < days.length - 1 ? days[i].date : undefined;
  }
  return undefined;
}
