// When the chart is merged with the account: at start, on return to the window (at most once per
// 30 s) and when the network comes back.

/** What the account side supplies for merging; absent while there is no account code. */
export interface MergeSeam {
  isSignedIn(): boolean;
  /** Merges; the days it takes from the service announce themselves, so screens redraw. */
  mergeWithServer(): Promise<unknown>;
  flushPending(): Promise<unknown>;
}

export const visibilityMergeInterval = 30_000;

/**
 * Merges when signed in. Days the merge takes are announced like any saved day, so only screens
 * that show days draw again; a route change here would re-run pages such as e-mail verification.
 */
export async function runMerge(seam: MergeSeam): Promise<void> {
  if (!seam.isSignedIn()) return;
  try {
    await seam.mergeWithServer();
  } catch {
    // The sync code reports its own failures; the frame stays as it is.
  }
}

/** A gate that lets a visibility merge through when the last one started 30 s ago or more. */
export function visibilityGate(now: () => number = Date.now): () => boolean {
  let last = Number.NEGATIVE_INFINITY;
  return () => {
    const time = now();
    if (time - last < visibilityMergeInterval) return false;
    last = time;
    return true;
  };
}

/** Installs the visibility and online triggers for the life of the page. */
export function installMergeTriggers(seam: MergeSeam): void {
  const gate = visibilityGate();
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && gate()) void runMerge(seam);
  });
  window.addEventListener('online', () => void mergeWhenOnline(seam));
}

/**
 * Sends what waited for the network. A session that a start without the network could not
 * confirm is confirmed by the session re-check (`session-recheck.ts`), which then merges.
 */
export async function mergeWhenOnline(seam: MergeSeam): Promise<void> {
  if (!seam.isSignedIn()) return;
  seam.flushPending().catch((error: unknown) => console.error(error));
  await runMerge(seam);
}
