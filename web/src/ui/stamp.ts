// The stamp element (coloured circle, symbol, heart, day and code labels) and the calendar's stamp dot.
import { isDateKey, type DateKey } from '../core/date-key';
import { monthDayLabel, monthDayLongLabel } from '../core/date-labels';
import { observationCode } from '../core/format-observation-code';
import type { Observation } from '../core/records';
import { isFertileStamp, isStampName } from '../core/stamp-names';
import { el } from './dom';

const numbered = /^(whiteBaby|greenBaby|yellowBaby)([123])$/;

/** The text inside a stamp's circle: the chick, "P", a post-peak number, or nothing. */
export function stampSymbol(name: string): string {
  if (name === 'greenBaby' || name === 'whiteBaby' || name === 'yellowBaby') return '🐣';
  if (name === 'whiteBabyP') return 'P';
  return numbered.exec(name)?.[2] ?? '';
}

/** The colour class of a stamp name; names outside the vocabulary draw green. */
export function stampClassName(name: string): string {
  if (name === 'red' || name === 'green' || name === 'yellow') return `stamp-${name}`;
  if (/^(yellowBaby|greenBaby|whiteBaby)/.test(name)) return `stamp-${name}`;
  if (name.startsWith('white')) return 'stamp-white';
  return 'stamp-green';
}

/** What a stamp's symbol means: the Peak Day, a day counted after it, or nothing. */
function symbolMeaning(symbol: string): string | undefined {
  if (symbol === 'P') return 'Peak Day';
  if (/^[123]$/.test(symbol)) return `Peak Day plus ${symbol}`;
  return undefined;
}

/**
 * What assistive technology reads for a stamp, e.g. "Peak Day, white stamp with baby, fertile,
 * intercourse recorded"; names outside the vocabulary read as the plain green stamp they draw.
 */
export function stampLabel(name: string, intercourse: boolean): string {
  const known = isStampName(name) ? name : 'green';
  const baby = known.includes('Baby') ? ' with baby' : '';
  const parts = [symbolMeaning(stampSymbol(known)), `${calendarColour(known)} stamp${baby}`];
  if (isFertileStamp(known)) parts.push('fertile');
  if (intercourse) parts.push('intercourse recorded');
  return parts.filter(Boolean).join(', ');
}

/** A recorded day's code for a spoken name: nothing for a day without one (drawn as a dash). */
export function spokenCode(observation: Observation): string {
  const code = observationCode(observation);
  return code === '—' ? '' : code;
}

/** A recorded day's stamp as read aloud: date and code first, e.g. "November 24, 10KL AD, Peak Day, …". */
function dayStampLabel(observation: Observation, name: string, intercourse: boolean): string {
  return [
    isDateKey(observation.date) ? monthDayLongLabel(observation.date) : '',
    spokenCode(observation),
    stampLabel(name, intercourse),
  ]
    .filter(Boolean)
    .join(', ');
}

export interface StampOptions {
  large?: boolean;
  /** Defaults to true; the code label needs an observation either way. */
  showCode?: boolean;
  showDate?: DateKey;
  onClick?: () => void;
}

/** Stamp element shapes by what they show, built once and cloned: a chart draws thousands. */
const shapes = new Map<string, HTMLElement>();

function stampShape(withDate: boolean, withCode: boolean): HTMLElement {
  const key = `${withDate} ${withCode}`;
  let shape = shapes.get(key);
  if (!shape) {
    shape = el(
      'div',
      { class: 'stamp', role: 'img' },
      withDate && el('span', { class: 'stamp-day' }),
      el(
        'span',
        { class: 'stamp-circle' },
        document.createTextNode(''),
        el('span', { class: 'stamp-intercourse', 'aria-hidden': 'true' }, '\u2764\uFE0F'),
      ),
      withCode && el('span', { class: 'stamp-code' }),
    );
    shapes.set(key, shape);
  }
  return shape.cloneNode(true) as HTMLElement;
}

/**
 * The stamp element of a day; with no observation, a plain green circle. A stored name outside the
 * seventeen (even one that looks like "greenBaby4") draws as plain green rather than uncoloured.
 */
export function renderStamp(
  observation: Observation | null | undefined,
  options: StampOptions = {},
): HTMLElement {
  const stored = observation?.stamp;
  const name: string = isStampName(stored) ? stored : 'green';
  const intercourse = observation?.intercourse === true;
  const withCode = observation !== null && observation !== undefined && options.showCode !== false;
  const container = stampShape(Boolean(options.showDate), withCode);
  container.className = [
    'stamp',
    stampClassName(name),
    options.large && 'stamp-lg',
    intercourse && 'has-intercourse',
  ]
    .filter(Boolean)
    .join(' ');
  container.setAttribute(
    'aria-label',
    observation ? dayStampLabel(observation, name, intercourse) : stampLabel(name, intercourse),
  );
  let part = container.firstElementChild!;
  if (options.showDate) {
    part.textContent = monthDayLabel(options.showDate);
    part = part.nextElementSibling!;
  }
  (part.firstChild as Text).data = stampSymbol(name);
  if (withCode) part.nextElementSibling!.textContent = observationCode(observation);
  if (options.onClick) makeClickable(container, options.onClick);
  return container;
}

function makeClickable(container: HTMLElement, action: () => void): void {
  container.classList.add('stamp-clickable');
  container.tabIndex = 0;
  container.addEventListener('click', action);
  container.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    action();
  });
}

function calendarColour(name: string): string {
  if (name === 'red') return 'red';
  if (name.startsWith('white')) return 'white';
  if (name.startsWith('yellow')) return 'yellow';
  return 'green';
}

/** The month calendar's small stamp dot; an empty element when there is no stamp. */
export function renderCalendarStamp(name: string | null | undefined): HTMLElement {
  if (!name) return el('span');
  return el(
    'span',
    { class: `calendar-stamp calendar-stamp-${calendarColour(name)}` },
    stampSymbol(name),
  );
}
