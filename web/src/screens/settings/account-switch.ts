// Signing into another account than the one this device's days were synced with: she chooses to
// keep the two charts apart (a backup, then an empty device) or to merge them, knowing the counts.
import { otherChartAccount, rememberChartAccount } from '../../account/services/chart-account';
import { syncService } from '../../account/services/sync-service';
import { authService } from '../../account/services/auth-service';
import { chartStore, observationService } from '../../core/store';
import { exportService } from '../../files/export-service';
import { askChoice } from '../../ui/choice-sheet';

const days = (n: number): string => (n === 1 ? '1 day' : `${n} days`);

async function accountDays(): Promise<string> {
  try {
    return days((await syncService.fetchRemote())?.observations.length ?? 0);
  } catch {
    return 'an unknown number of days';
  }
}

/**
 * Asks when the device holds days of another account; answers false when she cancelled, which
 * signs her out again so nothing is mixed. A device whose days were never synced asks nothing.
 */
export async function settleOtherAccountDays(): Promise<boolean> {
  const other = otherChartAccount();
  if (other === undefined) return true;
  const local = await observationService.count();
  if (local === 0) {
    rememberChartAccount();
    return true;
  }
  const current = authService.state.email ?? 'this account';
  const previous = other || 'another account';
  const choice = await askChoice<'apart' | 'merge'>({
    title: 'Days of Another Account',
    text: [
      `This device holds ${days(local)} synced with ${previous}. ${current} holds ${await accountDays()}.`,
    ],
    choices: [
      {
        value: 'apart',
        label: 'Keep them apart',
        hint: `Saves a backup file of this device’s ${days(local)}, then empties this device for ${current}. ${previous} keeps its copy.`,
        kind: 'primary',
      },
      {
        value: 'merge',
        label: `Merge them into ${current}`,
        hint: `Adds this device’s ${days(local)} to ${current}.`,
        kind: 'secondary',
      },
    ],
  });
  // Without her answer, or without the backup she was promised, she is signed out again.
  const backedUp = choice === 'apart' ? await exportService.downloadBackup() : true;
  if (choice === undefined || !backedUp) {
    await authService.logout();
    return false;
  }
  if (choice === 'apart') await chartStore.clear();
  rememberChartAccount();
  return true;
}
