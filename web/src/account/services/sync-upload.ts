// Upload of the whole encrypted snapshot, with one program-wide retry timer: a failed attempt is
// retried after 2, 5 and 15 seconds, then the pending mark waits for the next chance.
import { accountState, isSignedIn } from './account-state';
import { otherChartAccount, rememberChartAccount } from './chart-account';
import { cryptoService } from './crypto-service';
import { callService, errorText } from './service-api';
import { clearUploadPending, markSynced, markUploadPending } from './sync-markers';
import { getShareKey } from './share-key';
import { readSnapshot, sharePayload } from './sync-snapshot';

export const retryDelays = [2000, 5000, 15000] as const;

let retryTimer: ReturnType<typeof setTimeout> | undefined;

function cancelRetry(): void {
  clearTimeout(retryTimer);
  retryTimer = undefined;
}

function scheduleRetry(attempt: number): void {
  cancelRetry();
  retryTimer = setTimeout(() => {
    retryTimer = undefined;
    // The chain reports nothing itself; the pending mark stays set for the next chance.
    upload(attempt + 1).catch(() => undefined);
  }, retryDelays[attempt]);
}

/**
 * The upload body: the snapshot under the account key, and the share payload under the share key
 * when one exists. Without an account key nothing is ever sent in the clear: it fails.
 */
async function encryptedBody(): Promise<Record<string, string>> {
  const snapshot = await readSnapshot();
  const body: Record<string, string> = {
    encryptedData: await cryptoService.encrypt(JSON.stringify(snapshot)),
  };
  const shareKey = getShareKey();
  if (shareKey) {
    const payload = sharePayload(snapshot, accountState().firstName);
    body.shareData = await cryptoService.encryptWithKey(JSON.stringify(payload), shareKey);
  }
  return body;
}

/**
 * Sends the device's snapshot. A failure to build it fails at once without a retry; a failure to
 * send it marks the upload pending, schedules the next attempt and still rejects.
 */
export async function upload(attempt = 0): Promise<void> {
  if (!isSignedIn()) {
    cancelRetry();
    return;
  }
  if (otherChartAccount() !== undefined) {
    throw new Error('This device’s days belong to another account; sign in again to choose');
  }
  const body = await encryptedBody();
  let failure: Error;
  try {
    const answer = await callService('POST', '/api/sync/upload', { body });
    if (answer.ok) {
      markSynced();
      rememberChartAccount();
      clearUploadPending();
      return;
    }
    failure = new Error(errorText(answer, 'Sync upload failed'));
  } catch (error) {
    failure = error instanceof Error ? error : new Error('Sync upload failed');
  }
  markUploadPending();
  if (attempt < retryDelays.length) scheduleRetry(attempt);
  throw failure;
}
