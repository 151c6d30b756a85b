// When the chart reminds her to save a backup: her chart lives only in a browser that may clear
// it, and 30 days have passed since her last backup file (or her first saved day) and since she
// last dismissed the reminder.
import { browserMayClearStore, firstDaySavedAt } from '../core/store';

const lastBackupKey = 'lastBackupAt';
const dismissedKey = 'backupReminderDismissedAt';
const interval = 30 * 86_400_000;

/** The times the reminder counts from, as stored (ISO text); any of them may be missing. */
export interface BackupTimes {
  firstDaySavedAt?: string | undefined;
  lastBackupAt?: string | undefined;
  dismissedAt?: string | undefined;
}

function time(iso: string | undefined): number {
  const parsed = iso === undefined ? NaN : Date.parse(iso);
  return Number.isNaN(parsed) ? -Infinity : parsed;
}

/**
 * True when 30 days have passed since the latest of the backup (or first saved day) and the
 * dismissal; never before a day is saved.
 */
export function backupReminderDue(times: BackupTimes, now: Date): boolean {
  const counted = time(times.lastBackupAt ?? times.firstDaySavedAt);
  if (counted === -Infinity) return false;
  return now.getTime() - Math.max(counted, time(times.dismissedAt)) >= interval;
}

function storedTimes(): BackupTimes {
  return {
    firstDaySavedAt: firstDaySavedAt(),
    lastBackupAt: localStorage.getItem(lastBackupKey) ?? undefined,
    dismissedAt: localStorage.getItem(dismissedKey) ?? undefined,
  };
}

/** Whether the chart shows the reminder now; an account keeps her chart, so it never does then. */
export async function backupReminderShown(signedIn: boolean): Promise<boolean> {
  if (signedIn || !backupReminderDue(storedTimes(), new Date())) return false;
  return browserMayClearStore();
}

export function noteBackupSaved(now: Date): void {
  localStorage.setItem(lastBackupKey, now.toISOString());
}

export function dismissBackupReminder(now: Date): void {
  localStorage.setItem(dismissedKey, now.toISOString());
}
