// One calendar day: its stamp and recorded values, stepping to the neighbouring days, and edit or delete.
import '../../styles/day-detail.css';
import {
  addDays,
  isDateKey,
  monthDayLabel,
  weekdayShort,
  type DateKey,
  type Observation,
} from '../../core';
import { observationService } from '../../core/store';
import { el } from '../../ui/dom';
import { claimRender } from '../../ui/latest-render';
import { navigate } from '../../ui/router';
import { renderStamp } from '../../ui/stamp';
import { openObservationDialog } from '../../ui/entry-dialog/entry-dialog';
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
  // Saving or deleting the day redraws this view through redrawOnDayChanges.
  container.append(header(date), ...(observation ? recordedDay(observation) : emptyDay(date)));
}

function header(date: DateKey): HTMLElement {
  const step = (days: number, symbol: string, label: string) =>
    el(
      'button',
      {
        type: 'button',
        class: 'day-step-btn',
        'aria-label': label,
        'data-focus-key': `day-step${days}`,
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

function recordedDay(observation: Observation): HTMLElement[] {
  const rows = dayRows(observation).map(({ label, value }) =>
    el(
      'div',
      { class: 'day-row' },
      el('span', { class: 'day-row-label' }, label),
      el('span', { class: 'day-row-value' }, value),
    ),
  );
  // Marked busy rather than disabled: a disabled button drops focus to the page before the redraw.
  const remove = async (event: Event) => {
    const button = event.currentTarget as HTMLButtonElement;
    if (button.getAttribute('aria-disabled') === 'true') return;
    // A deletion travels to her other devices, so one stray tap must not make it.
    if (!confirm('Delete this day’s observation?')) return;
    button.setAttribute('aria-disabled', 'true');
    try {
      await observationService.delete(observation.date);
    } catch {
      // A failed delete leaves the view as it was.
      button.removeAttribute('aria-disabled');
    }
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
          'data-focus-key': 'day-action',
          onclick: () => openObservationDialog({ date: observation.date, existing: observation }),
        },
        'Edit',
      ),
      el(
        'button',
        {
          type: 'button',
          class: 'btn btn-danger',
          'data-focus-key': 'day-delete',
          onclick: remove,
        },
        'Delete',
      ),
    ),
  ];
}

function emptyDay(date: DateKey): HTMLElement[] {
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
        // It takes the place of Edit and of Delete once the day is gone.
        'data-focus-key': 'day-action day-delete',
        onclick: () => openObservationDialog({ date }),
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
