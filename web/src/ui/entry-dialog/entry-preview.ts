// The entry dialog's live preview panel and its "Yesterday" panel.
import {
  formatObservationCode,
  isDateKey,
  parseDateKey,
  type DateKey,
  type Observation,
  type StampContext,
} from '../../core';
import { el } from '../dom';
import { renderStamp } from '../stamp';
import { effectiveValues, previewStamp, type FormState } from './form-state';

function numericDate(date: DateKey): string {
  if (!isDateKey(date)) return '—';
  const day = parseDateKey(date);
  return `${day.getMonth() + 1}/${day.getDate()}`;
}

/** The date as month/day, the large stamp and the code text of what the form would save. */
export function renderPreview(form: FormState, context: StampContext): HTMLElement {
  const effective = effectiveValues(form);
  const stamp = previewStamp(form, isDateKey(form.date) ? context : {});
  const code = formatObservationCode(
    form.bleeding,
    effective.mucusStretch,
    effective.mucusCharacteristics,
    effective.frequency,
    form.brown,
  );
  const preview = renderStamp(
    {
      date: form.date,
      bleeding: form.bleeding,
      brown: form.brown,
      mucusStretch: effective.mucusStretch,
      mucusCharacteristics: effective.mucusCharacteristics,
      frequency: effective.frequency,
      stamp,
      intercourse: form.intercourse,
      isPeakDay: effective.isPeakDay,
      updatedAt: '',
    },
    { large: true, showCode: false },
  );
  return el(
    'div',
    { class: 'entry-preview', 'aria-live': 'polite' },
    el('span', { class: 'entry-preview-date' }, numericDate(form.date)),
    preview,
    el('span', { class: 'entry-preview-code', 'aria-label': `Code ${code}` }, code),
  );
}

/** Yesterday's stamp and code, for judging the Infertile pattern switch. */
export function renderYesterday(yesterday: Observation | undefined): HTMLElement {
  const recorded = yesterday
    ? [
        renderStamp(yesterday, { showCode: false }),
        el(
          'span',
          { class: 'entry-yesterday-code' },
          formatObservationCode(
            yesterday.bleeding,
            yesterday.mucusStretch,
            yesterday.mucusCharacteristics,
            yesterday.frequency,
            yesterday.brown,
          ),
        ),
      ]
    : [el('span', { class: 'entry-yesterday-none' }, 'No observation recorded')];
  return el(
    'div',
    { class: 'entry-yesterday' },
    el('span', { class: 'entry-yesterday-title' }, 'Yesterday'),
    el('span', { class: 'entry-yesterday-day' }, recorded),
    el('span', { class: 'entry-yesterday-question' }, 'Essentially the same today?'),
  );
}
