// The figures of the insights summary, worked out from the stored cycles and the observation count.
import { addDays, daysBetween, type Cycle, type DateKey } from '../../core';

export interface InsightsStats {
  cycleCount: number;
  observationCount: number;
  /** Lengths of the cycles completed by today, in start-date order. */
  completedLengths: number[];
  averageLength?: number;
  latestPeakDay?: DateKey;
}

/** A cycle's known length: its stored `length`, else the days to its `endDate`; the open cycle has none. */
export function knownLength(cycle: Cycle): number | undefined {
  if (typeof cycle.length === 'number') return cycle.length;
  if (cycle.endDate !== undefined) return daysBetween(cycle.startDate, cycle.endDate);
  return undefined;
}

/** Mean rounded to the nearest whole number, halves up (29.5 gives 30). */
export function roundedAverage(values: readonly number[]): number | undefined {
  if (values.length === 0) return undefined;
  return Math.floor(values.reduce((sum, v) => sum + v, 0) / values.length + 0.5);
}

/**
 * A cycle's length when the next cycle has started by `today`. Days entered ahead of today (a
 * mistyped year, an imported file) start cycles that have not happened: the cycle before such a
 * start is not over, and the averages would count its stretch into the future.
 */
function lengthCompletedBy(cycle: Cycle, today: DateKey): number | undefined {
  const length = knownLength(cycle);
  if (length === undefined || addDays(cycle.startDate, length) > today) return undefined;
  return length;
}

/** Cycles must come in start-date order. */
export function insightsStats(
  cycles: readonly Cycle[],
  observationCount: number,
  today: DateKey,
): InsightsStats {
  const completedLengths = cycles
    .map((cycle) => lengthCompletedBy(cycle, today))
    .filter((v): v is number => v !== undefined);
  const latestPeakDay = [...cycles].reverse().find((cycle) => cycle.peakDay !== undefined)?.peakDay;
  const stats: InsightsStats = { cycleCount: cycles.length, observationCount, completedLengths };
  const averageLength = roundedAverage(completedLengths);
  if (averageLength !== undefined) stats.averageLength = averageLength;
  if (latestPeakDay !== undefined) stats.latestPeakDay = latestPeakDay;
  return stats;
}
