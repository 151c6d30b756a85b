// The guide to the Creighton Model's observations, codes and stamps.
import { el } from '../../ui/dom';
import { list, outsideLink, para, renderInfoPage, type InfoSection } from '../../ui/info-page';
import { guideSources, referenceTextbook } from './guide-sources';

const centreFinder = 'https://www.fertilitycare.org/find-a-practitioner';

/** A list of "code — meaning" lines. */
const codes = (...rows: [string, string][]): HTMLElement =>
  list(rows.map(([code, meaning]) => [el('strong', {}, code), ` — ${meaning}`]));

function stampRow(colour: string, name: string, meaning: string): HTMLTableRowElement {
  return el(
    'tr',
    {},
    el('td', {}, el('span', { class: `guide-dot guide-dot--${colour}`, 'aria-hidden': 'true' })),
    el('td', {}, el('strong', {}, name), ` — ${meaning}`),
  );
}

const sections: InfoSection[] = [
  {
    label: 'Overview',
    body: [
      para(
        'The Creighton Model FertilityCare™ System (CrMS) is a standardised way for a woman to observe and record the biological signs of her fertility, above all the cervical mucus discharge, and to read her cycles from them.',
      ),
      para(
        'It rests on what she observes each day, in real time, rather than on averages of past cycles or calendar calculations: every cycle is read from its own observations.',
      ),
    ],
  },
  {
    label: 'Daily Observation',
    body: [
      para(
        'The observation is external: throughout the day, before and after using the bathroom, wipe with flat folded tissue from front to back and note what is seen and felt. Four things are examined:',
      ),
      list([['Stretch'], ['Color'], ['Consistency'], ['Sensation']]),
      para('At the end of the day, only the most fertile sign of that day is recorded.'),
    ],
  },
  {
    label: 'Bleeding Codes',
    body: [
      codes(
        ['H', 'heavy flow'],
        ['M', 'moderate flow'],
        ['L', 'light flow'],
        ['VL', 'very light flow or spotting'],
        ['B', 'brown or black bleeding (old blood)'],
      ),
      para('On L and VL days the mucus is still observed and recorded.'),
    ],
  },
  {
    label: 'Vulvar Observations (Non-Mucus)',
    body: [
      codes(
        ['0', 'dry, no discharge'],
        ['2', 'damp without lubrication'],
        ['2W', 'wet without lubrication'],
        ['4', 'shiny without lubrication'],
      ),
    ],
  },
  {
    label: 'Cervical Mucus Codes',
    body: [
      codes(
        ['6', 'sticky (stretches ¼ inch)'],
        ['8', 'tacky (½ to ¾ inch)'],
        ['10', 'stretchy (1 inch or more)'],
        ['10DL', 'damp and lubricative'],
        ['10SL', 'shiny and lubricative'],
        ['10WL', 'wet and lubricative'],
      ),
      para('Only 6, 8 and 10 upward indicate mucus.'),
    ],
  },
  {
    label: 'Peak-Type vs. Non-Peak-Type Mucus',
    body: [
      para('Peak-type mucus is clear (K), stretchy (10) or lubricative (L).'),
      para('Non-peak-type mucus is all the rest: 6, 8, cloudy (C), gummy (G), yellow (Y).'),
    ],
  },
  {
    label: 'Mucus Characteristics',
    body: [
      codes(
        ['C', 'cloudy (white)'],
        ['K', 'clear (peak-type)'],
        ['L', 'lubricative (peak-type)'],
        ['P', 'pasty (creamy)'],
        ['G', 'gummy (gluey)'],
        ['B', 'brown'],
        ['Y', 'yellow (even pale yellow)'],
      ),
      para('The letters combine, as in CK, PC or 6PC.'),
    ],
  },
  {
    label: 'Frequency',
    body: [
      codes(
        ['x1', 'seen once'],
        ['x2', 'seen twice'],
        ['x3', 'seen three times'],
        ['AD', 'all day'],
      ),
    ],
  },
  {
    label: 'Color-Coded Stamps',
    body: [
      el(
        'table',
        { class: 'guide-stamps' },
        el(
          'tbody',
          {},
          stampRow('red', 'Red', 'days of bleeding (H, M, L, VL, B)'),
          stampRow('green', 'Green', 'a dry or non-mucus day, infertile'),
          stampRow('white', 'White', 'any day of cervical mucus, possible fertility'),
          stampRow(
            'yellow',
            'Yellow',
            'the infertile pattern (Base Infertile Pattern), the stable unchanging baseline',
          ),
        ),
      ),
      para(
        'The 🐣 symbol marks potential fertility: it appears on mucus days and on the three days after the Peak.',
      ),
    ],
  },
  {
    label: 'The Peak Day',
    body: [
      el(
        'blockquote',
        { class: 'guide-quote' },
        'The Peak Day is the last day of any mucus discharge that is clear (K), stretchy (10) or lubricative (L).',
      ),
      para(
        'It can only be identified afterwards, once the following day has returned to non-peak or dry conditions. The Peak Day falls within 3 days of ovulation 95% of the time.',
      ),
    ],
  },
  {
    label: 'Post-Peak Count',
    body: [
      para(
        'The three days after the Peak are counted P+1, P+2 and P+3, and carry numbered stamps (1, 2, 3) with the 🐣 symbol. The infertile phase resumes at the end of P+4.',
      ),
    ],
  },
  {
    label: 'Observation Code Examples',
    body: [
      codes(
        ['10KL x2', 'a white stamp (peak-type mucus)'],
        ['8CG x1', 'a white stamp (non-peak mucus)'],
        ['0', 'a green stamp'],
        ['M', 'a red stamp'],
        ['VL B', 'a red stamp'],
      ),
    ],
  },
  {
    label: 'Important Reminder',
    body: [
      para(
        'The Creighton Model is learned with a certified FertilityCare Practitioner (FCP), usually through an introductory session and at least eight follow-up sessions in the first year. This guide and this app support that instruction; they do not replace it. To find a practitioner, use the ',
        outsideLink(centreFinder, 'FertilityCare centre finder'),
        '.',
      ),
      el(
        'p',
        { class: 'guide-fineprint' },
        'This app is an independent project and is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute. Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America.',
      ),
    ],
  },
  {
    label: 'Sources',
    spaced: true,
    body: [
      el(
        'ol',
        { class: 'guide-sources' },
        ...guideSources.map((source) => el('li', {}, outsideLink(source.href, source.citation))),
      ),
    ],
  },
];

export function renderGuidePage(container: HTMLElement): void {
  renderInfoPage(container, {
    title: 'Creighton Model FertilityCare™ System Guide',
    variant: 'info-page--guide',
    intro: [
      el(
        'p',
        { class: 'guide-reference' },
        'The standard reference for the method is ',
        outsideLink(referenceTextbook.href, referenceTextbook.citation),
        ' Look for it in a library catalogue or ask your practitioner.',
      ),
    ],
    sections,
  });
}
