// One calendar day: its stamp and recorded values, stepping to the neighbouring days, and edit or delete.
import '../../styles/day-detail.css';
import {
  addDays,
  isDateKey,
  monthDayLabel,
  observationService,
  weekdayShort,
  type DateKey,
  type Observation,
} from '../../core';
import { el } from '../../ui/dom';
import { claimRender } from '../../ui/latest-render';
import { navigate } from '../../ui/router';
import { renderStamp } from '../../ui/stamp';
import { openObservationDialog } from '../entry-dialog/entry-dialog';
import { dayRows } from './day-rows';

export async function renderDayDetail(container: HTMLElement, date: string): Promise<void> {
  const current = claimRender(container);
  container.replaceChildren();
  if (!isDateKey(date)) {
    container.append(invalidDate());
    return;
  }
  let observation: Observation | undefined;
  try {
    observation = await observationService.getByDate(date);
  } catch {
    // A failed read leaves the view empty, without a message.
    return;
  }
  if (!current()) return;
  const redraw = () => void renderDayDetail(container, date);
  container.append(
    header(date),
    ...(observation ? recordedDay(observation, redraw) : emptyDay(date, redraw)),
  );
}

function header(date: DateKey): HTMLElement {
  const step = (days: number, symbol: string, label: string) =>
    el(
      'button',
      {
        type: 'button',
        class: 'day-step-btn',
        'aria-label': label,
        onclick: () => navigate(`/day/${addDays(date, days)}`),
      },
      symbol,
    );
  return el(
    'header',
    { class: 'day-header' },
    el('h2', { class: 'day-title' }, `${weekdayShort(date)}, ${monthDayLabel(date)}`),
    el('div', { class: 'day-steps' }, step(-1, '‹', 'Previous day'), step(1, '›', 'Next day')),
  );
}

function recordedDay(observation: Observation, redraw: () => void): HTMLElement[] {
  const rows = dayRows(observation).map(({ label, value }) =>
    el(
      'div',
      { class: 'day-row' },
      el('span', { class: 'day-row-label' }, label),
      el('span', { class: 'day-row-value' }, value),
    ),
  );
  const remove = async (event: Event) => {
    const button = event.currentTarget as HTMLButtonElement;
    button.disabled = true;
    try {
      await observationService.delete(observation.date);
    } catch {
      // A failed delete leaves the view as it was.
      button.disabled = false;
      return;
    }
    redraw();
  };
  return [
    el('div', { class: 'day-stamp-panel' }, renderStamp(observation, { large: true })),
    el('div', { class: 'day-rows' }, rows),
    el(
      'div',
      { class: 'day-actions' },
      el(
        'button',
        {
          type: 'button',
          class: 'btn btn-primary',
          onclick: () =>
            openObservationDialog({
              date: observation.date,
              existing: observation,
              onClose: redraw,
            }),
        },
        'Edit',
      ),
      el('button', { type: 'button', class: 'btn btn-danger', onclick: remove }, 'Delete'),
    ),
  ];
}

function emptyDay(date: DateKey, redraw: () => void): HTMLElement[] {
  return [
    el(
      'div',
      { class: 'empty-state' },
      el('h2', {}, 'No Observation'),
      el('p', {}, 'No data recorded for this day.'),
    ),
    el(
      'button',
      {
        type: 'button',
        class: 'btn btn-primary btn-block day-add-btn',
        onclick: () => openObservationDialog({ date, onClose: redraw }),
      },
      'Add Observation',
    ),
  ];
}

/** An address whose date names no real day: explain and lead back to the chart, never record under it. */
function invalidDate(): HTMLElement {
  return el(
    'div',
    { class: 'empty-state' },
    el('h2', {}, 'Day Not Found'),
    el('p', {}, 'This address does not name a valid day.'),
    el(
      'button',
      { type: 'button', class: 'btn btn-primary day-back-btn', onclick: () => navigate('/') },
      'Back to Chart',
    ),
  );
}
