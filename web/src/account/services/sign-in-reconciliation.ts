// The merge right after a sign-in, with one toast that tells what moved.
import { showToast } from '../../ui/toast';
import { syncService } from './sync-service';

/** Merges the device's days with the account's copy; always completes, never fails. */
export async function reconcileAfterSignIn(): Promise<void> {
  let result;
  try {
    result = await syncService.mergeWithServer();
  } catch {
    // A failed merge stays silent here; the next trigger merges again.
    return;
  }
  const { pulled, pushed } = result;
  if (pulled > 0 && pushed > 0) showToast('Synced this device with your account', 'success');
  else if (pulled > 0) showToast('Loaded your account data', 'success');
  else if (pushed > 0) showToast('Backed up this device to your account', 'success');
}
