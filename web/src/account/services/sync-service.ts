// The sync engine: the device's store is the master copy; the service keeps one encrypted
// snapshot per account, merged day by day or replaced whole.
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

export const syncService = {
  upload,
  flushPending,
  fetchRemote,
  diffWithServer,
  /** Merges are serialised: a merge asked for during one runs once more after it. */
  mergeWithServer: coalescedRun(mergeOnce),
  download: downloadOnce,
  getLastSyncTime,
};
