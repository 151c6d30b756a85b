// The stamp element (coloured circle, symbol, heart, day and code labels) and the calendar's stamp dot.
// Imported from the core's own files, not its index, so that the share viewer's bundle stays
// free of the store.
import type { DateKey } from '../core/date-key';
import { monthDayLabel } from '../core/date-labels';
import { formatObservationCode } from '../core/format-observation-code';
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

/**
 * What assistive technology reads for a stamp, e.g. "2 stamp, fertile, intercourse recorded"; a
 * stamp without symbol is named by its colour, e.g. "red stamp".
 */
export function stampLabel(name: string, intercourse: boolean): string {
  const symbol = stampSymbol(name);
  let label = `${symbol || stampClassName(name).slice('stamp-'.length)} stamp`;
  if (isFertileStamp(name)) label += ', fertile';
  if (intercourse) label += ', intercourse recorded';
  return label;
}

export interface StampOptions {
  large?: boolean;
  /** Defaults to true; the code label needs an observation either way. */
  showCode?: boolean;
  showDate?: DateKey;
  onClick?: () => void;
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
  const container = el('div', {
    class: [
      'stamp',
      stampClassName(name),
      options.large && 'stamp-lg',
      intercourse && 'has-intercourse',
    ]
      .filter(Boolean)
      .join(' '),
    role: 'img',
    'aria-label': stampLabel(name, intercourse),
  });
  if (options.showDate)
    container.append(el('span', { class: 'stamp-day' }, monthDayLabel(options.showDate)));
  container.append(
    el(
      'span',
      { class: 'stamp-circle' },
      stampSymbol(name),
      el('span', { class: 'stamp-intercourse', 'aria-hidden': 'true' }, '\u2764\uFE0F'),
    ),
  );
  if (observation && options.showCode !== false) {
    const { bleeding, mucusStretch, mucusCharacteristics, frequency, brown } = observation;
    container.append(
      el(
        'span',
        { class: 'stamp-code' },
        formatObservationCode(bleeding, mucusStretch, mucusCharacteristics, frequency, brown),
      ),
    );
  }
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
