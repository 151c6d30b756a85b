// Adds a backup's records to the store: only days and cycles the device does not have yet, all in
// one transaction, then one evaluation.
import { cycleService, db } from '../core';
import { parseBackup, type CheckedBackup } from './backup-check';

export interface ImportCounts {
  cycles: number;
  observations: number;
}

/** The records whose key is not taken yet, by the store or by an earlier record of the file. */
function unseen<T>(records: readonly T[], taken: Set<unknown>, keyOf: (record: T) => unknown): T[] {
  const added: T[] = [];
  for (const record of records) {
    if (taken.has(keyOf(record))) continue;
    taken.add(keyOf(record));
    added.push(record);
  }
  return added;
}

async function addMissing(backup: CheckedBackup): Promise<ImportCounts> {
  return db.transaction('rw', db.cycles, db.observations, async () => {
    const starts = new Set<unknown>((await db.cycles.toArray()).map((cycle) => cycle.startDate));
    const dates = new Set<unknown>(await db.observations.orderBy('date').keys());
    const cycles = unseen(backup.cycles, starts, (cycle) => cycle.startDate);
    const observations = unseen(backup.observations, dates, (day) => day.date);
    await db.cycles.bulkAdd(cycles);
    await db.observations.bulkAdd(observations);
    return { cycles: cycles.length, observations: observations.length };
  });
}

/** Imports a backup file's text; fails with a message for the user and then writes nothing. */
export async function importJSON(text: string): Promise<ImportCounts> {
  const backup = parseBackup(text, new Date().toISOString());
  const counts = await addMissing(backup);
  await cycleService.evaluateCycles();
  return counts;
}
