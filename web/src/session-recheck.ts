// While the service cannot be reached, the session check runs again now and then and whenever the
// window or the network comes back; once the service answers, the banner follows and a signed-in
// device merges.
import { runMerge, type MergeSeam } from './merge-triggers';

export interface RecheckSeam extends MergeSeam {
  /** True while the last session check got no usable answer from the service. */
  serviceUnreachable(): boolean;
  checkAuth(): Promise<unknown>;
  updateAuthBanner(): void;
  /** Draws the session's traces outside the banner (the header's account chip). */
  refreshAccount(): void;
}

export const recheckInterval = 60_000;

/** One re-check when the service was out of reach; nothing otherwise. */
export async function recheckSession(seam: RecheckSeam): Promise<void> {
  if (!seam.serviceUnreachable()) return;
  await seam.checkAuth();
  seam.updateAuthBanner();
  // Still out of reach: nothing changed, and Settings keeps what she may be typing there.
  if (seam.serviceUnreachable()) return;
  seam.refreshAccount();
  if (!seam.isSignedIn()) return;
  seam.flushPending().catch((error: unknown) => console.error(error));
  await runMerge(seam);
}

/** Installs the re-checks for the life of the page. */
export function installSessionRecheck(seam: RecheckSeam): void {
  const recheck = (): void => void recheckSession(seam).catch((error) => console.error(error));
  setInterval(recheck, recheckInterval);
  window.addEventListener('online', recheck);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') recheck();
  });
}
