// The month calendar: a Sunday-first grid of days with stamp dots, hearts, cycle starts and today.
import '../../styles/calendar.css';
import {
  firstWeekdayOfMonth,
  monthDateKeys,
  monthDayLabel,
  monthYearLabel,
  todayKey,
  weekdayShort,
  type Cycle,
  type DateKey,
  type Observation,
} from '../../core';
import { cycleService, readMonth } from '../../core/store';
import { el } from '../../ui/dom';
import { keepingFocus } from '../../ui/focus-keys';
import { claimRender } from '../../ui/latest-render';
import { renderCalendarStamp, spokenCode, stampLabel } from '../../ui/stamp';
import { openObservationDialog } from '../../ui/entry-dialog/entry-dialog';
import {
  buildSampleChartData,
  allSampleObservations,
  SAMPLE_MONTH,
} from '../../ui/chart/sample-chart-data';
import { initialMonth, monthOf, monthRange, shiftMonth, type YearMonth } from './calendar-month';

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** The month shown, kept for the life of the page; unset until the first render after a reset. */
let displayed: YearMonth | undefined;

export function resetCalendarMonth(): void {
  displayed = undefined;
}

interface MonthData {
  observations: Map<DateKey, Observation>;
  cycleStarts: Set<DateKey>;
  sample: boolean;
}

export async function renderCalendarView(container: HTMLElement): Promise<void> {
  const current = claimRender(container);
  const sampleDismissed = Boolean(localStorage.getItem('sampleDismissed'));
  if (displayed === undefined) {
    const hasCycles = await quietly(cycleService.any());
    if (hasCycles === undefined || !current()) return;
    displayed ??= initialMonth(hasCycles, sampleDismissed, todayKey(), SAMPLE_MONTH);
  }
  const month = displayed;
  const go = (next: YearMonth) => {
    displayed = next;
    void keepingFocus(container, () => renderCalendarView(container));
  };
  const data = await quietly(monthData(month, sampleDismissed));
  if (!data || !current()) return;
  const days = gridHead(month);
  container.replaceChildren(monthNav(month, go), days);
  const today = todayKey();
  for (const date of monthDateKeys(month.year, month.month))
    days.append(dayButton(date, data, today));
  const target = data.sample ? { ...SAMPLE_MONTH } : monthOf(today);
  container.append(
    el(
      'button',
      {
        type: 'button',
        class: 'btn btn-secondary btn-block calendar-jump',
        'data-focus-key': 'month-jump',
        onclick: () => go(target),
      },
      data.sample ? 'Go to Sample Month' : 'Go to Today',
    ),
  );
}

/** A store read that fails leaves the view as far as it was built, without a message. */
async function quietly<T>(read: Promise<T>): Promise<T | undefined> {
  try {
    return await read;
  } catch {
    return undefined;
  }
}

/** The month's days and cycle starts: read only for that month, together, from the store. */
async function monthData(month: YearMonth, sampleDismissed: boolean): Promise<MonthData> {
  const [from, to] = monthRange(month);
  const { anyCycles, cycleStarts, days } = await readMonth(from, to);
  if (anyCycles) return collect(days, cycleStarts, false);
  if (sampleDismissed) return collect([], [], false);
  // A fresh copy: edits made on the sample chart never show here.
  const sample = buildSampleChartData();
  const sampleDays = allSampleObservations(sample).filter(
    (day) => day.date >= from && day.date <= to,
  );
  return collect(sampleDays, sample.cycles, true);
}

function collect(days: Observation[], cycles: Cycle[], sample: boolean): MonthData {
  return {
    observations: new Map(days.map((day) => [day.date, day])),
    cycleStarts: new Set(cycles.map((cycle) => cycle.startDate)),
    sample,
  };
}

function monthNav(month: YearMonth, go: (next: YearMonth) => void): HTMLElement {
  const button = (symbol: string, label: string, delta: number) =>
    el(
      'button',
      {
        type: 'button',
        class: 'calendar-nav-btn',
        'aria-label': label,
        'data-focus-key': `month-${delta}`,
        onclick: () => go(shiftMonth(month, delta)),
      },
      symbol,
    );
  return el(
    'div',
    { class: 'calendar-nav' },
    button('‹', 'Previous month', -1),
    el('h2', { class: 'calendar-title' }, monthYearLabel(month.year, month.month)),
    button('›', 'Next month', 1),
  );
}

/** The grid with its weekday headers and the blanks before the month's first day. */
function gridHead(month: YearMonth): HTMLElement {
  const node = el('div', { class: 'calendar-grid' });
  for (const name of WEEKDAYS) node.append(el('div', { class: 'calendar-weekday' }, name));
  const blanks = firstWeekdayOfMonth(month.year, month.month);
  for (let i = 0; i < blanks; i++)
    node.append(el('div', { class: 'calendar-day empty', 'aria-hidden': 'true' }));
  return node;
}

/** The whole day for assistive technology, e.g. "Thu, Mar 20, 2025, red stamp, cycle starts". */
function dayLabel(
  date: DateKey,
  observation: Observation | undefined,
  cycleStart: boolean,
): string {
  const parts = [`${weekdayShort(date)}, ${monthDayLabel(date)}, ${date.slice(0, 4)}`];
  if (observation) parts.push(spokenCode(observation));
  if (observation?.stamp)
    parts.push(stampLabel(observation.stamp, observation.intercourse === true));
  else if (observation) parts.push('recorded');
  if (cycleStart) parts.push('cycle starts');
  return parts.filter(Boolean).join(', ');
}

function dayButton(date: DateKey, data: MonthData, today: DateKey): HTMLElement {
  const observation = data.observations.get(date);
  const classes = ['calendar-day'];
  if (date === today) classes.push('today');
  if (observation) classes.push('has-obs');
  if (data.cycleStarts.has(date)) classes.push('cycle-start');
  return el(
    'button',
    {
      type: 'button',
      class: classes.join(' '),
      'data-date': date,
      'aria-label': dayLabel(date, observation, data.cycleStarts.has(date)),
      'data-focus-key': `day-${date}`,
      'aria-current': date === today ? 'date' : null,
      // Saving or deleting a day redraws the screen showing (see redrawOnDayChanges).
      onclick: () => openObservationDialog({ date, existing: observation }),
    },
    el('span', { class: 'calendar-day-num' }, Number(date.slice(8))),
    observation?.stamp ? renderCalendarStamp(observation.stamp) : null,
    observation?.intercourse === true &&
      el(
        'span',
        { class: 'calendar-intercourse', role: 'img', 'aria-label': 'intercourse recorded' },
        '❤️',
      ),
  );
}
