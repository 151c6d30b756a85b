// Marks a button busy while its action runs, so a second press cannot start the action again.

/** How a busy button looks: spinning, with a label such as "Sending…" in place of its text, or only disabled. */
export type BusyLook = 'spinner' | 'disabled' | { label: string };

/** Disables the button and shows it busy; returns the call that makes it usable and as before again. */
export function markBusy(button: HTMLButtonElement, look: BusyLook = 'spinner'): () => void {
  const text = button.textContent;
  button.disabled = true;
  if (look === 'spinner') button.classList.add('btn-loading');
  else if (look !== 'disabled') button.textContent = look.label;
  return () => {
    button.disabled = false;
    if (look === 'spinner') button.classList.remove('btn-loading');
    else if (look !== 'disabled') button.textContent = text;
  };
}

/** Runs the work with the button busy; it is usable again afterwards, whatever the outcome. */
export async function whileBusy<T>(
  button: HTMLButtonElement,
  work: () => Promise<T>,
  look: BusyLook = 'spinner',
): Promise<T> {
  const release = markBusy(button, look);
  try {
    return await work();
  } finally {
    release();
  }
}
