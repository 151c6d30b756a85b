// Keeps cycle evaluations from overlapping: a Web Lock shared by every window of the origin
// where the browser has the API, otherwise a queue within the page.

const lockName = 'vespane-cycle-evaluation';
let queueTail: Promise<unknown> = Promise.resolve();

function queued<T>(work: () => Promise<T>): Promise<T> {
  const run = queueTail.then(work, work);
  // The queue moves on after a failure; the failure still reaches the caller through `run`.
  queueTail = run.catch(() => undefined);
  return run;
}

/** Runs `work` once no other evaluation holds the lock, in this window or another of the same origin. */
export function withEvaluationLock<T>(work: () => Promise<T>): Promise<T> {
  const locks = typeof navigator === 'undefined' ? undefined : navigator.locks;
  if (locks === undefined) return queued(work);
  return locks.request(lockName, () => work());
}
