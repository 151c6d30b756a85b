// The "Contact" section's text, shared by the three legal pages.
import { config } from '../../config';
import { el } from '../../ui/dom';
import { para } from '../../ui/info-page';

/** A mail link to the support address, or the support page when none is configured. */
export function contactParagraph(): HTMLParagraphElement {
  if (config.supportEmail !== '') {
    return para(
      'Questions or requests about your data: write to ',
      el('a', { href: `mailto:${config.supportEmail}` }, config.supportEmail),
      '.',
    );
  }
  return para(
    'Questions or requests about your data: see ',
    el('a', { href: '/support/', target: '_blank', rel: 'noopener' }, 'the support page'),
    ', or use Send Feedback in Settings when signed in.',
  );
}
