// The pieces every Settings card is made of: the card with its label, hints and button columns.
import { el, type Attrs } from '../../ui/dom';

type Content = Node | string | null | undefined | false;

/** A card (`card`) that starts with its section label, whose id is the key followed by "-label". */
export function settingsCard(label: string, key: string, ...content: Content[]): HTMLElement {
  return el(
    'section',
    { class: `card settings-card ${key}`, 'aria-labelledby': `${key}-label` },
    el('h2', { class: 'section-label', id: `${key}-label` }, label),
    ...content,
  );
}

/** A small hint under a button. */
export function buttonHint(text: string): HTMLElement {
  return el('p', { class: 'settings-hint' }, text);
}

/** A full-width button of the given style ("secondary", "danger", "primary"). */
export function blockButton(
  label: string,
  style: 'primary' | 'secondary' | 'danger',
  onclick: (event: Event) => void,
  attrs: Attrs = {},
): HTMLButtonElement {
  return el(
    'button',
    { type: 'button', class: `btn btn-${style} btn-block`, onclick, ...attrs },
    label,
  );
}
