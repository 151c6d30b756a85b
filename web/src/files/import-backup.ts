// Adds a backup's records to the store: only days and cycles the device does not have yet, all in
// one transaction, then one evaluation.
import { todayKey } from '../core';
import { chartStore, cycleService, observationService } from '../core/store';
import { countOutlying } from '../ui/entry-dialog/outlying-date';
import { parseBackup } from './backup-check';

export interface ImportCounts {
  cycles: number;
  observations: number;
}

/** The question asked before importing days that would stand apart from her chart. */
export function outlyingImportQuestion(count: number): string {
  const [days, are, them] = count === 1 ? ['day', 'is', 'it'] : ['days', 'are', 'them'];
  return `${count.toLocaleString('en-US')} ${days} in this file ${are} after today or more than a year from your other days. Import ${them} anyway?`;
}

/**
 * Imports a backup file's text; fails with a message for the user and then writes nothing. Days
 * after today or far from every other day are put to `confirm` first; declined, nothing is
 * written and the answer is null.
 */
export async function importJSON(
  text: string,
  confirm: (question: string) => boolean,
): Promise<ImportCounts | null> {
  const backup = parseBackup(text);
  const recorded = (await observationService.getAll()).map((day) => day.date);
  const added = backup.observations.map((day) => day.date);
  const outlying = countOutlying(added, recorded, todayKey());
  if (outlying > 0 && !confirm(outlyingImportQuestion(outlying))) return null;
  const counts = await chartStore.addMissing(backup);
  await cycleService.evaluateCycles();
  return counts;
}
