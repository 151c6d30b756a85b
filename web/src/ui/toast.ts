// Toast messages: short plain-text notes stacked under the header, each leaving on its own timer.
import { el } from './dom';

export type ToastKind = 'success' | 'error' | 'info';

function container(): HTMLElement {
  const existing = document.getElementById('toast-container');
  if (existing) return existing;
  const created = el('div', { id: 'toast-container' });
  document.body.append(created);
  return created;
}

/** Shows a message in a toast for `duration` ms and returns at once; toasts never replace one another. */
export function showToast(message: string, kind: ToastKind = 'info', duration = 3000): void {
  const toast = el(
    'div',
    { class: `toast toast-${kind}`, role: 'status', 'aria-live': 'polite' },
    message,
  );
  container().append(toast);
  setTimeout(() => {
    toast.classList.add('toast-leaving');
    toast.addEventListener('animationend', () => toast.remove(), { once: true });
    // A page in the background runs no animations, so the end event may never come.
    setTimeout(() => toast.remove(), 400);
  }, duration);
}
