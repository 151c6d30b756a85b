// The whole evaluation as pure functions over one read of the store: cycles, their match with the
// stored cycles, Peak Days, memberships and stamps, reduced to the records whose stored values change.
import { splitIntoCycles, type CycleSpan } from './cycle-split';
import { peakDatesOf, stampContextInCycle } from './cycle-stamp-context';
import type { DateKey } from './date-key';
import { findPeakDay } from './peak-day';
import type { Cycle, Observation } from './records';
import { determineStamp } from './stamp-rules';

/** A computed cycle, with the stored cycle that keeps its id when one has the same start. */
export interface CyclePlan {
  span: CycleSpan;
  peakDay?: DateKey;
  stored?: Cycle;
}

export interface EvaluationPlan {
  cycles: CyclePlan[];
  /** Stored cycles whose start is no computed start, and later duplicates of a start. */
  staleCycleIds: number[];
}

/**
 * Plans an evaluation from observations in date order and stored cycles in `startDate` order
 * (ties in key order, so the first of several with one start is the one kept).
 */
export function planEvaluation(
  observations: readonly Observation[],
  storedCycles: readonly Cycle[],
): EvaluationPlan {
  const byStart = new Map<DateKey, Cycle>();
  const staleCycleIds: number[] = [];
  const spans = splitIntoCycles(observations);
  const starts = new Set(spans.map((span) => span.startDate));
  for (const cycle of storedCycles) {
    if (starts.has(cycle.startDate) && !byStart.has(cycle.startDate))
      byStart.set(cycle.startDate, cycle);
    else if (cycle.id !== undefined) staleCycleIds.push(cycle.id);
  }
  const cycles = spans.map((span) => ({
    span,
    peakDay: findPeakDay(span.days),
    stored: byStart.get(span.startDate),
  }));
  return { cycles, staleCycleIds };
}

function setOrRemove<T extends object>(record: T, field: keyof T, value: unknown): void {
  if (value === undefined) delete record[field];
  else (record as Record<keyof T, unknown>)[field] = value;
}

/** The cycle record to write for a plan, or undefined when the stored one already matches. */
export function cycleRecordToWrite(plan: CyclePlan): Cycle | undefined {
  const { span, peakDay, stored } = plan;
  if (
    stored &&
    stored.endDate === span.endDate &&
    stored.length === span.length &&
    stored.peakDay === peakDay
  ) {
    return undefined;
  }
  const record: Cycle = stored ? { ...stored } : { startDate: span.startDate };
  setOrRemove(record, 'endDate', span.endDate);
  setOrRemove(record, 'length', span.length);
  setOrRemove(record, 'peakDay', peakDay);
  return record;
}

/** The cycle's observations whose `cycleId` or `stamp` change, as whole records ready to write. */
export function observationsToWrite(plan: CyclePlan, cycleId: number): Observation[] {
  const { days } = plan.span;
  const peakDates = peakDatesOf(days, plan.peakDay);
  const changed: Observation[] = [];
  for (const day of days) {
    const stamp = determineStamp(day, stampContextInCycle(day.date, days, peakDates));
    if (day.cycleId === cycleId && day.stamp === stamp) continue;
    changed.push({ ...day, cycleId, stamp });
  }
  return changed;
}
