// A choice in the comparison dialog is an edit made when she chose: the versions she kept take
// that time and the days the chosen side lacks are deleted then, so every device's next merge
// keeps her choice over anything older.
import { chartStore } from '../../core/store';
import { downloadOnce, type ServerDiff } from './sync-merge';
import { upload } from './sync-upload';

/** Keeps this device's versions: the account's copy becomes this device's chart. */
export async function keepThisDevice(diff: ServerDiff): Promise<void> {
  const at = new Date().toISOString();
  await chartStore.recordChoice([...diff.changed, ...diff.onlyLocal], diff.onlyServer, at);
  await upload();
}

/** Keeps the account's versions: this device's chart becomes the copy, and the copy learns when. */
export async function keepServer(diff: ServerDiff): Promise<void> {
  await downloadOnce();
  const at = new Date().toISOString();
  await chartStore.recordChoice([...diff.changed, ...diff.onlyServer], diff.onlyLocal, at);
  // The download is what she asked for and it is done; a failed upload is retried, and the next
  // merge sends the choice anyway.
  await upload().catch(() => undefined);
}
