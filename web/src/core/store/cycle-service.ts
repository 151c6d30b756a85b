// Reads cycles and runs the parts of the evaluation: membership, Peak Days, stamps and stamp contexts.
import { containingCycle, groupByCycle, stampContextResolver } from '../chart-index';
import { readAllByDate } from './read-all-by-date';
import { peakDatesOf, stampContextInCycle } from '../cycle-stamp-context';
import type { DateKey } from '../date-key';
import { evaluateCycles } from './evaluate-cycles';
import { withEvaluationLock } from './evaluation-lock';
import { db } from './ovu-ledger';
import { findPeakDay } from '../peak-day';
import type { Cycle, Observation } from '../records';
import type { StampContext } from '../stamp-context';
import { determineStamp } from '../stamp-rules';

function getAll(): Promise<Cycle[]> {
  return db.cycles.orderBy('startDate').toArray();
}

/** Whether any cycle is stored, without reading them. */
async function any(): Promise<boolean> {
  return (await db.cycles.count()) > 0;
}

function getById(id: number): Promise<Cycle | undefined> {
  return db.cycles.get(id);
}

/** Sets `cycleId` on every observation with start ≤ date < end (or date ≥ start without an end). */
function assignObservationsToCycle(cycleId: number, start: DateKey, end?: DateKey): Promise<void> {
  return db.transaction('rw', db.observations, async () => {
    const range =
      end === undefined
        ? db.observations.where('date').aboveOrEqual(start)
        : db.observations.where('date').between(start, end, true, false);
    await range.filter((day) => day.cycleId !== cycleId).modify({ cycleId });
  });
}

/** Sets or clears `peakDay` on every cycle from its observations. */
function detectPeakDays(): Promise<void> {
  return withEvaluationLock(() =>
    db.transaction('rw', db.cycles, db.observations, async () => {
      const days = groupByCycle(await db.observations.toArray());
      const changed: Cycle[] = [];
      for (const cycle of await db.cycles.toArray()) {
        const peakDay = findPeakDay(days.get(cycle.id as number) ?? []);
        if (cycle.peakDay === peakDay) continue;
        const record = { ...cycle, peakDay };
        if (peakDay === undefined) delete record.peakDay;
        changed.push(record);
      }
      await db.cycles.bulkPut(changed);
    }),
  );
}

/** Recomputes every stamp; writes those that changed, or every one when `always` is set. */
export function restampAll(always: boolean): Promise<void> {
  return withEvaluationLock(() =>
    db.transaction('rw', db.cycles, db.observations, async () => {
      const observations = await readAllByDate(db.observations);
      const contextOf = stampContextResolver(observations, await db.cycles.toArray());
      const changed: Observation[] = [];
      for (const day of observations) {
        const stamp = determineStamp(day, contextOf(day.date));
        if (always || stamp !== day.stamp) changed.push({ ...day, stamp });
      }
      await db.observations.bulkPut(changed);
    }),
  );
}

function recomputeStamps(): Promise<void> {
  return restampAll(false);
}

/** The StampContext of a day, also one without an observation; the empty context when no cycle holds it. */
function getStampContext(date: DateKey): Promise<StampContext> {
  return db.transaction('r', db.observations, db.cycles, async () => {
    const day = await db.observations.where('date').equals(date).first();
    const cycle =
      day?.cycleId !== undefined
        ? await db.cycles.get(day.cycleId)
        : containingCycle(await db.cycles.where('startDate').belowOrEqual(date).toArray(), date);
    if (cycle?.id === undefined) return {};
    const days = await db.observations.where('cycleId').equals(cycle.id).sortBy('date');
    return stampContextInCycle(date, days, peakDatesOf(days, cycle.peakDay));
  });
}

export const cycleService = {
  getAll,
  any,
  getById,
  evaluateCycles,
  assignObservationsToCycle,
  detectPeakDays,
  recomputeStamps,
  getStampContext,
};
