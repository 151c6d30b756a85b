// The two sync marks in local storage: an upload is pending, and when the last sync succeeded.

const pendingKey = 'syncPending';
const lastSyncKey = 'lastSyncTime';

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

export function markSynced(): void {
  localStorage.setItem(lastSyncKey, new Date().toISOString());
}
