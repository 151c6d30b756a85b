// The entry dialog's section headings; its buttons and switches are the shared controls of `ui/`.
import { el } from '../dom';

/** A small section heading; `id` lets a control group name itself after it. */
export function sectionLabel(text: string, id: string): HTMLElement {
  return el('h3', { class: 'section-label entry-section', id }, text);
}
