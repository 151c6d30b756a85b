// Runs the evaluation against the store: one read-write transaction over cycles and observations
// that reads both tables once and writes only the records whose stored values change.
import { readAllByDate } from './read-all-by-date';
import { planEvaluation, cycleRecordToWrite, observationsToWrite } from '../evaluation-plan';
import { withEvaluationLock } from './evaluation-lock';
import { db } from './ovu-ledger';
import type { Cycle, Observation } from '../records';

/** Counts of records written by one evaluation. */
export interface EvaluationResult {
  cyclesWritten: number;
  cyclesDeleted: number;
  observationsWritten: number;
}

async function reconcile(): Promise<EvaluationResult> {
  const observations = await readAllByDate(db.observations);
  const stored = await db.cycles.orderBy('startDate').toArray();
  const plan = planEvaluation(observations, stored);
  await db.cycles.bulkDelete(plan.staleCycleIds);

  const changed = plan.cycles.map(cycleRecordToWrite);
  const inserted = changed.filter((record, i) => record && !plan.cycles[i].stored) as Cycle[];
  const updated = changed.filter((record, i) => record && plan.cycles[i].stored) as Cycle[];
  const newIds = await db.cycles.bulkAdd(inserted, { allKeys: true });
  await db.cycles.bulkPut(updated);

  const observationWrites: Observation[] = [];
  let next = 0;
  for (const cyclePlan of plan.cycles) {
    const id = cyclePlan.stored?.id ?? newIds[next++];
    observationWrites.push(...observationsToWrite(cyclePlan, id));
  }
  await db.observations.bulkPut(observationWrites);
  return {
    cyclesWritten: inserted.length + updated.length,
    cyclesDeleted: plan.staleCycleIds.length,
    observationsWritten: observationWrites.length,
  };
}

/** Rebuilds cycles, memberships, Peak Days and stamps from the observations; never overlaps another run. */
export function evaluateCycles(): Promise<EvaluationResult> {
  return withEvaluationLock(() => db.transaction('rw', db.cycles, db.observations, reconcile));
}
