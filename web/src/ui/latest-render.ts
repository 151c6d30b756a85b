// Screens render asynchronously into one shared content element; only the latest render may fill it.

const latest = new WeakMap<HTMLElement, object>();

/**
 * Marks a new render of `container` and returns a check that stays true until another render of
 * the same container starts (from this screen or any other), so a slower, older render gives up.
 */
export function claimRender(container: HTMLElement): () => boolean {
  const token = {};
  latest.set(container, token);
  return () => latest.get(container) === token;
}
