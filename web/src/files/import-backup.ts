// Adds a backup's records to the store: only days and cycles the device does not have yet, all in
// one transaction, then one evaluation.
import { chartStore, cycleService } from '../core/store';
import { parseBackup } from './backup-check';

export interface ImportCounts {
  cycles: number;
  observations: number;
}

/** Imports a backup file's text; fails with a message for the user and then writes nothing. */
export async function importJSON(text: string): Promise<ImportCounts> {
  const backup = parseBackup(text);
  const counts = await chartStore.addMissing(backup);
  await cycleService.evaluateCycles();
  return counts;
}
