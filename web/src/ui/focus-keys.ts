// Keeps keyboard focus across a redraw: controls of a screen carry `data-focus-key`, and after the
// screen is drawn again focus returns to the control with the same key. A control may list
// several keys (space-separated) to stand in for controls that a redraw removed.

const selectorFor = (key: string): string => `[data-focus-key~="${CSS.escape(key)}"]`;

/** The first focus key of the focused element, when that element lies inside the container. */
export function focusedKey(container: HTMLElement): string | undefined {
  const active = document.activeElement;
  if (!(active instanceof HTMLElement) || !container.contains(active)) return undefined;
  return active.closest<HTMLElement>('[data-focus-key]')?.dataset.focusKey?.split(' ')[0];
}

/** Whether focus was lost to the page: nothing focused, the body, or an element no longer shown. */
function focusLost(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected;
}

/** Focuses the control carrying the key, unless the user has meanwhile put focus somewhere. */
export function returnFocus(container: HTMLElement, key: string | undefined): void {
  if (key === undefined || !focusLost()) return;
  container.querySelector<HTMLElement>(selectorFor(key))?.focus({ preventScroll: true });
}

/** Runs a redraw of the container, then gives focus back to the control that held it. */
export async function keepingFocus(
  container: HTMLElement,
  redraw: () => void | Promise<void>,
): Promise<void> {
  const key = focusedKey(container);
  await redraw();
  returnFocus(container, key);
}

/** Focuses the element that took the place of a removed one: the first shown with its focus key. */
export function focusReplacement(removed: HTMLElement): void {
  const key = removed.dataset.focusKey?.split(' ')[0];
  if (key !== undefined) document.querySelector<HTMLElement>(selectorFor(key))?.focus();
}
