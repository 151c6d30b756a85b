// Adds a backup's records to the store: only days and cycles the device does not have yet, all in
// one transaction, then one evaluation.
import { cycleService, db } from '../core';
import { parseBackup, type CheckedBackup } from './backup-check';

export interface ImportCounts {
  cycles: number;
  observations: number;
}

async function addMissing(backup: CheckedBackup): Promise<ImportCounts> {
  return db.transaction('rw', db.cycles, db.observations, async () => {
    const starts = new Set((await db.cycles.toArray()).map((cycle) => cycle.startDate));
    const dates = new Set(await db.observations.orderBy('date').keys());
    const cycles = backup.cycles.filter(
      (cycle) => !starts.has(cycle.startDate) && starts.add(cycle.startDate),
    );
    const observations = backup.observations.filter(
      (day) => !dates.has(day.date) && dates.add(day.date),
    );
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
