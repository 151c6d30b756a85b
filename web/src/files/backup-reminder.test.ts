import { describe, expect, it } from 'vitest';
import { backupReminderDue, type BackupTimes } from './backup-reminder';

const now = new Date('2026-12-15T12:00:00.000Z');
const daysAgo = (days: number) => new Date(now.getTime() - days * 86_400_000).toISOString();

describe('backupReminderDue', () => {
  it.each<[string, BackupTimes, boolean]>([
    ['no day saved yet', {}, false],
    ['first day saved 29 days ago, no backup', { firstDaySavedAt: daysAgo(29) }, false],
    ['first day saved 30 days ago, no backup', { firstDaySavedAt: daysAgo(30) }, true],
    [
      'a backup 10 days ago resets the count',
      { firstDaySavedAt: daysAgo(90), lastBackupAt: daysAgo(10) },
      false,
    ],
    ['a backup 31 days ago', { firstDaySavedAt: daysAgo(90), lastBackupAt: daysAgo(31) }, true],
    [
      'dismissed 29 days ago: quiet for another day',
      { firstDaySavedAt: daysAgo(90), dismissedAt: daysAgo(29) },
      false,
    ],
    [
      'dismissed 30 days ago: shown again',
      { firstDaySavedAt: daysAgo(90), lastBackupAt: daysAgo(60), dismissedAt: daysAgo(30) },
      true,
    ],
    ['an unreadable time counts as never', { firstDaySavedAt: 'soon' }, false],
  ])('%s', (_name, times, due) => {
    expect(backupReminderDue(times, now)).toBe(due);
  });
});
