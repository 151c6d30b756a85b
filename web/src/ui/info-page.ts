// The layout shared by the guide and the legal pages: one card with a title, an optional
// effective date and labelled sections, then "Back to Settings" below it.
import { el, type Attrs } from './dom';
import { navigate } from './router';

type Child = Node | string;

export interface InfoSection {
  label: string;
  body: Child[];
  /** Extra space above the section's label. */
  spaced?: boolean;
}

export interface InfoPage {
  title: string;
  effectiveDate?: string;
  /** Class added to the card, for a page with a look of its own. */
  variant?: string;
  /** Content between the title and the first section. */
  intro?: Child[];
  sections: InfoSection[];
}

/** A paragraph of the page's text. */
export const para = (...children: Child[]): HTMLParagraphElement => el('p', {}, ...children);

export function list(items: Child[][], ordered = false): HTMLElement {
  return el(ordered ? 'ol' : 'ul', {}, ...items.map((item) => el('li', {}, ...item)));
}

/** A link to an outside address, opened in a new window. */
export function outsideLink(href: string, text: string, attrs: Attrs = {}): HTMLAnchorElement {
  return el('a', { href, target: '_blank', rel: 'noopener noreferrer', ...attrs }, text);
}

/** A link to one of the application's routes, e.g. "#/cookies". */
export const routeLink = (fragment: string, text: string): HTMLAnchorElement =>
  el('a', { href: fragment }, text);

export function renderInfoPage(container: HTMLElement, page: InfoPage): void {
  const card = el(
    'article',
    { class: ['card', 'info-page', page.variant].filter(Boolean).join(' ') },
    el('h1', { class: 'info-title' }, page.title),
    page.effectiveDate &&
      el('p', { class: 'info-effective' }, `Effective date: ${page.effectiveDate}`),
    ...(page.intro ?? []),
    ...page.sections.map((section) =>
      el(
        'section',
        { class: section.spaced ? 'info-section info-section--spaced' : 'info-section' },
        el('h2', { class: 'section-label' }, section.label),
        ...section.body,
      ),
    ),
  );
  const back = el(
    'button',
    {
      type: 'button',
      class: 'btn btn-secondary btn-block info-back',
      onclick: () => navigate('/settings'),
    },
    'Back to Settings',
  );
  container.replaceChildren(card, back);
}
