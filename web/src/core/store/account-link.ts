// The seam through which the account state and the upload are supplied at start-up.
// Until something is connected the user counts as signed out and nothing is uploaded.

/** What the account side supplies to the charting core. */
export interface AccountLink {
  /** Whether the user is signed in right now. */
  isSignedIn(): boolean;
  /** Uploads the whole chart; rejects when the upload failed. */
  upload(): Promise<unknown>;
  /** Shows the failure of an upload started by a save or delete to the user. */
  reportUploadFailure(message: string): void;
}

export const syncFailedMessage = 'Sync failed — your data is saved locally';

let link: AccountLink | undefined;

/** Connects the account side; a later call replaces the earlier link. */
export function connectAccount(accountLink: AccountLink): void {
  link = accountLink;
}

/** Returns to the signed-out state with no upload. */
export function disconnectAccount(): void {
  link = undefined;
}

/** Starts an upload when signed in, without waiting for it; a failure is only reported. */
export function startUpload(): void {
  const current = link;
  if (current === undefined || !current.isSignedIn()) return;
  Promise.resolve()
    .then(() => current.upload())
    .catch(() => current.reportUploadFailure(syncFailedMessage));
}
