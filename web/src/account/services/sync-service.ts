// The sync engine: the device's store is the master copy; the service keeps one encrypted
// snapshot per account, merged day by day or replaced whole.
import { chartStore } from '../../core/store';
import { showToast } from '../../ui/toast';
import { coalescedRun } from './coalesced-run';
import { diffWithServer, downloadOnce, fetchRemote, mergeOnce } from './sync-merge';
import { getLastSyncTime, uploadPending } from './sync-markers';
import { upload } from './sync-upload';

export type { MergeResult, ServerDiff } from './sync-merge';
export type { SyncSnapshot } from './sync-snapshot';

/** Uploads when an earlier upload failed; tells the user when that upload went through. */
async function flushPending(): Promise<void> {
  if (!uploadPending()) return;
  await upload();
  showToast('Data synced successfully', 'success');
}

const mergeWithServer = coalescedRun(mergeOnce);

/**
 * Deletes every day on this device and, through the account's copy, on every device at its next
 * merge. It merges first, so days only in the copy are deleted too, and deletes nothing when the
 * merge fails. Answers whether the copy took the deletions now; a failed upload is retried like
 * any other, so then the copy takes them later.
 */
async function deleteEverywhere(): Promise<boolean> {
  await mergeWithServer();
  await chartStore.deleteAllDays(new Date().toISOString());
  return upload().then(
    () => true,
    () => false,
  );
}

export const syncService = {
  upload,
  flushPending,
  fetchRemote,
  diffWithServer,
  /** Merges are serialised: a merge asked for during one runs once more after it. */
  mergeWithServer,
  deleteEverywhere,
  download: downloadOnce,
  getLastSyncTime,
};
