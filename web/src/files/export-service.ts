// Backup, chart file and import of the chart, as the Settings screen and the backup prompts call them.
import { chartStore, cycleService, observationService } from '../core/store';
import { backupFileName, backupText, chartFileName } from './backup-file';
import { noteBackupSaved } from './backup-reminder';
import { chartCsv } from './chart-csv';
import { downloadFile, shareOrDownload } from './file-delivery';
import { importJSON } from './import-backup';

/** The backup text: every cycle and observation exactly as stored, in key order. */
async function exportJSON(): Promise<string> {
  const { cycles, observations } = await chartStore.readAll();
  return backupText(cycles, observations, new Date());
}

async function exportCSV(): Promise<string> {
  const [cycles, observations] = await Promise.all([
    cycleService.getAll(),
    observationService.getAll(),
  ]);
  return chartCsv(cycles, observations);
}

/**
 * Exports the backup and shares or downloads it; false when the user cancelled the share sheet.
 * A backup handed over restarts the count of the chart's backup reminder.
 */
async function downloadBackup(): Promise<boolean> {
  const text = await exportJSON();
  const handed = await shareOrDownload(text, backupFileName(new Date()), 'application/json');
  if (handed) noteBackupSaved(new Date());
  return handed;
}

/** Exports the chart file and shares or downloads it. */
async function downloadChart(): Promise<boolean> {
  const text = await exportCSV();
  return shareOrDownload(text, chartFileName(new Date()), 'text/csv');
}

export const exportService = {
  exportJSON,
  exportCSV,
  importJSON,
  downloadFile,
  shareOrDownload,
  downloadBackup,
  downloadChart,
};
