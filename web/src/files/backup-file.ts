// The backup file's text and the names of the files the chart is saved as.
import type { Cycle, Observation } from '../core';

/** The backup of the given records: members in file order, two-space indentation, records exactly as stored. */
export function backupText(
  cycles: readonly Cycle[],
  observations: readonly Observation[],
  exportDate: Date,
): string {
  return JSON.stringify(
    { version: 1, exportDate: exportDate.toISOString(), cycles, observations },
    null,
    2,
  );
}

/** The UTC day of a moment, as the file names carry it. */
function utcDay(moment: Date): string {
  return moment.toISOString().slice(0, 10);
}

export function backupFileName(moment: Date): string {
  return `creighton-backup-${utcDay(moment)}.json`;
}

export function chartFileName(moment: Date): string {
  return `creighton-chart-${utcDay(moment)}.csv`;
}
