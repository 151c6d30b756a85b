// In-memory lookups over one read of the store, used to answer stamp contexts for many days at once.
import { peakDatesOf, stampContextInCycle } from './cycle-stamp-context';
import type { DateKey } from './date-key';
import type { Cycle, Observation } from './records';
import type { StampContext } from './stamp-context';

/** Orders observations by date; dates are unique, so no ties. */
export function byDate(a: Observation, b: Observation): number {
  return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
}

/** The stored cycle containing a day (start ≤ day < end); the latest start wins when several do. */
export function containingCycle(cycles: readonly Cycle[], date: DateKey): Cycle | undefined {
  let found: Cycle | undefined;
  for (const cycle of cycles) {
    if (cycle.startDate > date) continue;
    if (cycle.endDate !== undefined && date >= cycle.endDate) continue;
    if (found === undefined || cycle.startDate >= found.startDate) found = cycle;
  }
  return found;
}

/** Observations grouped by `cycleId`, each group in date order. */
export function groupByCycle(observations: readonly Observation[]): Map<number, Observation[]> {
  const groups = new Map<number, Observation[]>();
  for (const day of observations) {
    if (day.cycleId === undefined) continue;
    const group = groups.get(day.cycleId);
    if (group) group.push(day);
    else groups.set(day.cycleId, [day]);
  }
  for (const group of groups.values())
    group.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  return groups;
}

/**
 * Answers the StampContext of any day from all observations and all cycles: the cycle is the one the
 * day's observation names, else the stored cycle containing the day.
 */
export function stampContextResolver(
  observations: readonly Observation[],
  cycles: readonly Cycle[],
): (date: DateKey) => StampContext {
  const byDate = new Map(observations.map((day) => [day.date, day]));
  const byId = new Map(cycles.map((cycle) => [cycle.id, cycle]));
  const days = groupByCycle(observations);
  return (date) => {
    const cycleId = byDate.get(date)?.cycleId;
    const cycle = cycleId !== undefined ? byId.get(cycleId) : containingCycle(cycles, date);
    if (cycle?.id === undefined) return {};
    const cycleDays = days.get(cycle.id) ?? [];
    return stampContextInCycle(date, cycleDays, peakDatesOf(cycleDays, cycle.peakDay));
  };
}
