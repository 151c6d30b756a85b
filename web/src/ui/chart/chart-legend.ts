// The chart's colour legend, with the yellow item that opens the infertile-pattern explanation.
import { el } from '../dom';

const STAMP_ITEMS = [
  ['green', 'Dry / Infertile'],
  ['red', 'Bleeding'],
  ['white', 'Fertile (Mucus)'],
  ['yellow', 'Yellow Stamp'],
] as const;

function item(dotClass: string, text: string, dotText = ''): HTMLElement {
  return el(
    'div',
    { class: 'legend-item' },
    el('span', { class: `legend-dot ${dotClass}`, 'aria-hidden': 'true' }, dotText),
    text,
  );
}

export interface LegendOptions {
  /** Adds the chick and intercourse items after the colours. */
  symbols?: boolean;
  /** The card the yellow item opens; by default the one written for the chart's owner. */
  explanation?: () => HTMLElement;
}

function symbolItems(): HTMLElement[] {
  return [
    item('legend-dot-chick', 'Fertile day', '🐣'),
    item('legend-dot-intercourse', 'Intercourse', '❤️'),
  ];
}

/** The user's legend: the yellow item toggles the explanation card at the legend's end. */
export function chartLegend(options: LegendOptions = {}): HTMLElement {
  const legend = el('div', { class: 'chart-legend' });
  for (const [colour, text] of STAMP_ITEMS) legend.append(item(`legend-dot-${colour}`, text));
  const yellow = legend.lastElementChild as HTMLElement;
  if (options.symbols) legend.append(...symbolItems());
  yellow.classList.add('legend-item-toggle');
  yellow.setAttribute('role', 'button');
  yellow.setAttribute('tabindex', '0');
  yellow.setAttribute('aria-expanded', 'false');
  const explain = options.explanation ?? explanationCard;
  const toggle = () => toggleExplanation(legend, yellow, explain);
  yellow.addEventListener('click', toggle);
  yellow.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    toggle();
  });
  return legend;
}

/** The sample's legend: six items, none of which opens anything. */
export function sampleLegend(): HTMLElement {
  const legend = el('div', { class: 'chart-legend' });
  for (const [colour, text] of STAMP_ITEMS) legend.append(item(`legend-dot-${colour}`, text));
  legend.append(...symbolItems());
  return legend;
}

function toggleExplanation(
  legend: HTMLElement,
  trigger: HTMLElement,
  explanation: () => HTMLElement,
): void {
  const open = legend.querySelector('.bip-popup');
  trigger.setAttribute('aria-expanded', String(!open));
  if (open) {
    open.remove();
    return;
  }
  const card = explanation();
  card.addEventListener('click', () => {
    card.remove();
    trigger.setAttribute('aria-expanded', 'false');
  });
  legend.append(card);
}

function explanationCard(): HTMLElement {
  return el(
    'div',
    { class: 'bip-popup card' },
    el('strong', { class: 'bip-popup-title' }, 'Infertile pattern (yellow stamp)'),
    el(
      'p',
      {},
      'Some women — especially postpartum, while breastfeeding, with PCOS, or in long cycles — see some discharge almost every day. ',
      'A yellow stamp marks a day that matches that established, unchanging baseline: the Base Infertile Pattern (BIP).',
    ),
    el(
      'p',
      {},
      'Each day, ask the Essential Sameness Question: “Is today essentially the same as yesterday?”',
    ),
    el(
      'ul',
      {},
      el(
        'li',
        {},
        el('strong', {}, 'Yes'),
        ' — the day is part of your baseline and gets a yellow stamp (infertile).',
      ),
      el(
        'li',
        {},
        el('strong', {}, 'No'),
        ' — the pattern has changed (more wet, clear, stretchy or lubricative). This is a Point of Change: fertility is presumed to begin, and white stamps are used until the Peak Day.',
      ),
    ),
    el(
      'p',
      { class: 'bip-popup-important' },
      el('strong', {}, 'Important: '),
      'establish your baseline with a certified FertilityCare Practitioner across at least two cycles before using yellow stamps. Applying them earlier has been linked to method-use pregnancies.',
    ),
  );
}
