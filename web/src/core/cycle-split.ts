// Splits the observations into cycles: a new cycle begins on a day marked as cycle start, or on a
// flow day after three non-flow records or 14 days without flow, unless an explicit start is under 14 days old.
import { daysBetween, type DateKey } from './date-key';
import type { Observation } from './records';

/** One computed cycle with its observations in date order. `endDate` is the next cycle's start. */
export interface CycleSpan {
  startDate: DateKey;
  endDate?: DateKey;
  length?: number;
  days: Observation[];
}

const flowCodes = ['H', 'M', 'L'];
const guardDays = 14;
const nonFlowRecordsBeforeNewCycle = 3;

/** True for heavy, moderate or light bleeding; very light and brown are not flow. */
export function isFlowDay(day: Observation): boolean {
  return day.bleeding !== undefined && flowCodes.includes(day.bleeding);
}

/** The cycles of observations given in date order, oldest first. */
export function splitIntoCycles(observations: readonly Observation[]): CycleSpan[] {
  const spans: CycleSpan[] = [];
  let current: CycleSpan | undefined;
  let explicit = false;
  let nonFlowCount = 0;
  let lastFlow: DateKey | undefined;

  for (const day of observations) {
    const explicitStart = day.isCycleStart === true;
    if (current === undefined) {
      current = { startDate: day.date, days: [] };
      explicit = explicitStart;
    } else {
      const sinceFlow = lastFlow === undefined ? Infinity : daysBetween(lastFlow, day.date);
      const guarded = explicit && daysBetween(current.startDate, day.date) < guardDays;
      const automaticStart =
        isFlowDay(day) &&
        !guarded &&
        (nonFlowCount >= nonFlowRecordsBeforeNewCycle || sinceFlow >= guardDays);
      if (explicitStart || automaticStart) {
        spans.push(current);
        current = { startDate: day.date, days: [] };
        explicit = explicitStart;
        nonFlowCount = 0;
      }
    }
    current.days.push(day);
    if (isFlowDay(day)) {
      lastFlow = day.date;
      nonFlowCount = 0;
    } else {
      nonFlowCount += 1;
    }
  }
  if (current !== undefined) spans.push(current);
  return closeSpans(spans);
}

function closeSpans(spans: CycleSpan[]): CycleSpan[] {
  for (let i = 0; i + 1 < spans.length; i++) {
    spans[i].endDate = spans[i + 1].startDate;
    spans[i].length = daysBetween(spans[i].startDate, spans[i + 1].startDate);
  }
  return spans;
}
