// The sync marks in local storage: an upload is pending, when the last sync succeeded, and that a
// password reset removed the account's copy while this device had no days to put back.

const pendingKey = 'syncPending';
const lastSyncKey = 'lastSyncTime';
const removedByResetKey = 'backupRemovedByReset';

export function uploadPending(): boolean {
  return Boolean(localStorage.getItem(pendingKey));
}

export function markUploadPending(): void {
  localStorage.setItem(pendingKey, 'true');
}

export function clearUploadPending(): void {
  localStorage.removeItem(pendingKey);
}

export function getLastSyncTime(): string | undefined {
  return localStorage.getItem(lastSyncKey) ?? undefined;
}

/** Every successful sync leaves a copy on the service, so the reset's removal is over. */
export function markSynced(): void {
  localStorage.setItem(lastSyncKey, new Date().toISOString());
  localStorage.removeItem(removedByResetKey);
}

export function backupRemovedByReset(): boolean {
  return localStorage.getItem(removedByResetKey) === '1';
}

export function markBackupRemovedByReset(): void {
  localStorage.setItem(removedByResetKey, '1');
}
