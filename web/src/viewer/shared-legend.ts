// The yellow-stamp explanation of the shared chart's legend, written for the practitioner.
import { el } from '../ui/dom';

export function sharedPatternExplanation(): HTMLElement {
  return el(
    'div',
    { class: 'bip-popup card' },
    el('strong', { class: 'bip-popup-title' }, 'Infertile pattern (yellow stamp)'),
    el(
      'p',
      {},
      'A yellow stamp marks a day on which the chart’s owner answered the Essential Sameness Question, “Is today essentially the same as yesterday?”, with yes: the day belongs to her established, unchanging baseline, the Base Infertile Pattern (BIP). A no answer is a Point of Change, charted with white stamps.',
    ),
    el(
      'p',
      {},
      'Yellow stamps assume that the BIP was established with a certified FertilityCare Practitioner across at least two cycles. The owner applies them in her own observation form, on her own judgment.',
    ),
  );
}
