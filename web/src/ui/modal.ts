// Bottom-sheet dialogs: a dimmed backdrop holding one sheet, modal for assistive technology,
// with focus moved in on open, Tab kept inside and focus given back on close.
import { el } from './dom';
import { focusReplacement } from './focus-keys';

const focusableSelector = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

export interface SheetOptions {
  /** Id of the element naming the dialog (its title). */
  labelledBy: string;
  /** Extra classes on the sheet besides `modal-content`. */
  className?: string;
  /** Escape and a click on the backdrop close the sheet when given; otherwise they do nothing. */
  onDismiss?: () => void;
  /** The element to focus on open; by default the first one Tab reaches. */
  initialFocus?: () => HTMLElement | null | undefined;
}

export interface Sheet {
  overlay: HTMLElement;
  content: HTMLElement;
  close: () => void;
}

/** The elements inside a container that Tab can reach, in document order. */
export function focusableIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(focusableSelector)].filter(
    (node) => !node.closest('[hidden]') && node.tabIndex !== -1,
  );
}

function trapTab(event: KeyboardEvent, content: HTMLElement): void {
  const focusable = focusableIn(content);
  if (focusable.length === 0) {
    event.preventDefault();
    return;
  }
  const first = focusable[0];
  const last = focusable[focusable.length - 1];
  const active = document.activeElement;
  const outside = !(active instanceof Node) || !content.contains(active);
  if (event.shiftKey && (active === first || outside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (active === last || outside)) {
    event.preventDefault();
    first.focus();
  }
}

/** Opens a sheet over the page; fill `content`, then it takes focus on the next frame. */
export function openSheet(options: SheetOptions): Sheet {
  const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const content = el('div', {
    class: `modal-content ${options.className ?? ''}`.trim(),
    role: 'dialog',
    'aria-modal': 'true',
    'aria-labelledby': options.labelledBy,
  });
  const overlay = el('div', { class: 'modal-overlay' }, content);
  const onKey = (event: KeyboardEvent): void => {
    if (event.key === 'Tab') trapTab(event, content);
    if (event.key === 'Escape' && options.onDismiss) {
      event.preventDefault();
      options.onDismiss();
    }
  };
  overlay.addEventListener('click', (event) => {
    if (event.target === overlay) options.onDismiss?.();
  });
  document.addEventListener('keydown', onKey);
  document.body.append(overlay);
  requestAnimationFrame(() => (options.initialFocus?.() ?? focusableIn(content)[0])?.focus());
  const close = (): void => {
    document.removeEventListener('keydown', onKey);
    overlay.remove();
    if (previous?.isConnected) previous.focus();
    else if (previous) focusReplacement(previous);
  };
  return { overlay, content, close };
}
