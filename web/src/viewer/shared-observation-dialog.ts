// The read-only detail of one shared day: its stamp, code and the recorded details, no notes.
import {
  bleedingLabel,
  characteristicLabel,
  frequencyLabel,
  mucusStretchLabel,
} from '../core/codes';
import { monthDayLabel, weekdayShort } from '../core/date-labels';
import { formatObservationCode } from '../core/format-observation-code';
import type { Observation } from '../core/records';
import { el } from '../ui/dom';
import { openSheet } from '../ui/modal';
import { renderStamp } from '../ui/stamp';

type SharedDay = Omit<Observation, 'notes'>;

/** The detail entries that apply to the day, in the dialog's order, as [term, definition]. */
export function detailEntries(day: SharedDay): [string, string][] {
  const entries: [string, string][] = [];
  const { bleeding, brown } = day;
  if (bleeding) {
    const label = bleedingLabel(bleeding) ?? bleeding;
    entries.push(['Bleeding', brown === true ? `${label} (brown)` : label]);
  } else if (brown === true) {
    entries.push(['Bleeding', 'Brown spotting']);
  }
  // Heavy and moderate flow hide the mucus, so nothing recorded about it is shown.
  if (bleeding !== 'H' && bleeding !== 'M') {
    if (day.mucusStretch) {
      entries.push(['Mucus', mucusStretchLabel(day.mucusStretch) ?? day.mucusStretch]);
    }
    const characteristics = day.mucusCharacteristics ?? [];
    if (characteristics.length > 0) {
      const labels = characteristics.map((code) => characteristicLabel(code) ?? code);
      entries.push(['Characteristics', labels.join(', ')]);
    }
    if (day.frequency) entries.push(['Frequency', frequencyLabel(day.frequency) ?? day.frequency]);
  }
  if (day.isPeakDay === true) entries.push(['Peak day', 'Yes']);
  if (day.intercourse === true) entries.push(['Intercourse', 'Yes']);
  return entries;
}

/** "Tue, Mar 4 2025". */
export function detailDateLine(date: string): string {
  return `${weekdayShort(date)}, ${monthDayLabel(date)} ${date.slice(0, 4)}`;
}

function details(day: SharedDay): HTMLElement {
  const entries = detailEntries(day);
  if (entries.length === 0) {
    return el('p', { class: 'obs-detail-none' }, 'No additional details recorded for this day.');
  }
  return el(
    'dl',
    { class: 'obs-detail-list' },
    entries.map(([term, value]) => el('div', {}, el('dt', {}, term), el('dd', {}, value))),
  );
}

function preview(day: SharedDay): HTMLElement {
  const { bleeding, mucusStretch, mucusCharacteristics, frequency, brown } = day;
  const [, month, date] = day.date.split('-');
  return el(
    'div',
    { class: 'obs-preview' },
    el('span', { class: 'obs-preview-date' }, `${Number(month)}/${Number(date)}`),
    renderStamp(day as Observation, { large: true, showCode: false }),
    el(
      'span',
      { class: 'obs-preview-code' },
      formatObservationCode(bleeding, mucusStretch, mucusCharacteristics, frequency, brown),
    ),
  );
}

export function openSharedObservationDialog(day: SharedDay): void {
  const sheet = openSheet({ labelledBy: 'shared-detail-title', onDismiss: () => sheet.close() });
  sheet.content.removeAttribute('aria-labelledby');
  sheet.content.setAttribute('aria-label', 'Observation details');
  sheet.content.append(
    el(
      'div',
      { class: 'obs-form-header' },
      el('h2', { id: 'shared-detail-title' }, 'Observation'),
      el(
        'button',
        {
          type: 'button',
          class: 'obs-form-close',
          'aria-label': 'Close',
          onclick: () => sheet.close(),
        },
        '×',
      ),
    ),
    el('p', { class: 'obs-form-date' }, detailDateLine(day.date)),
    preview(day),
    details(day),
    el('p', { class: 'obs-detail-footer' }, 'Read-only — shared chart'),
  );
}
