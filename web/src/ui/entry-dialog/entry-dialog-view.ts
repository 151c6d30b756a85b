// Draws the entry dialog's sheet from its state: header, date line and the redrawn body.
import {
  bleedingCodes,
  bleedingLabels,
  characteristicCodes,
  characteristicLabels,
  formatObservationCode,
  frequencyCodes,
  frequencyLabels,
  isDateKey,
  isMucusCode,
  monthDayLabel,
  mucusStretchLabels,
  weekdayShort,
  type DateKey,
  type MucusStretchCode,
  type Observation,
  type StampContext,
} from '../../core';
import { el } from '../dom';
import { renderPreview, renderYesterday } from './entry-preview';
import { switchControl, toggleGroup, type ColourHint } from '../toggle-controls';
import { sectionLabel } from './form-controls';
import { isHeavyFlow, toggleChoice, toggleLetter, type FormState } from './form-state';

export interface DialogState {
  existing?: Observation;
  form: FormState;
  context: StampContext;
  previousDate?: DateKey;
  nextDate?: DateKey;
  yesterday?: Observation;
  /** In a new form: the day already stored under the form's date, which Save would replace. */
  recorded?: Observation;
  /** A question that must be answered before Save goes on; it stands in place of the buttons. */
  question?: SaveQuestion;
  /** Another window saved or deleted this day while the dialog was open. */
  changedElsewhere: boolean;
  busy: boolean;
}

export interface SaveQuestion {
  text: string;
  /** Saves anyway. */
  confirm: () => void;
}

export interface DialogActions {
  close: () => void;
  move: (date: DateKey) => void;
  change: (update: (form: FormState) => void) => void;
  dateInput: (value: string) => void;
  notesInput: (value: string) => void;
  save: () => void;
  remove: () => void;
  /** Turns the new form into the edit form of the day already recorded under its date. */
  editRecorded: () => void;
  /** Drops the question and returns to the form. */
  cancelQuestion: () => void;
}

const vulvarCodes: readonly MucusStretchCode[] = ['0', '2', '2W', '4'];
const cervicalCodes: readonly MucusStretchCode[] = ['6', '8', '10', '10DL', '10SL', '10WL'];

/** Why Save is impossible for a date field's text, or null when the date is a real day. */
export function dateProblem(value: string): string | null {
  if (value === '') return 'Choose a date to save this observation.';
  if (!isDateKey(value)) return 'This is not a valid date.';
  return null;
}

export function renderHeader(state: DialogState, actions: DialogActions): HTMLElement {
  const editing = state.existing !== undefined;
  const title = el(
    'h2',
    { class: 'entry-title', id: 'entry-title' },
    editing ? 'Edit Observation' : 'New Observation',
  );
  const arrow = (
    text: string,
    label: string,
    key: string,
    date: DateKey | undefined,
  ): HTMLElement =>
    el(
      'button',
      {
        type: 'button',
        class: 'entry-arrow',
        'aria-label': label,
        'data-key': key,
        disabled: date === undefined || state.busy,
        onclick: () => date !== undefined && actions.move(date),
      },
      text,
    );
  const titleRow = editing
    ? el(
        'div',
        { class: 'entry-title-row' },
        arrow('←', 'Previous observation', 'prev', state.previousDate),
        title,
        arrow('→', 'Next observation', 'next', state.nextDate),
      )
    : el('div', { class: 'entry-title-row' }, title);
  const close = el(
    'button',
    {
      type: 'button',
      class: 'entry-close',
      'aria-label': 'Close',
      'data-key': 'close',
      onclick: actions.close,
    },
    '×',
  );
  return el('div', { class: 'entry-header' }, titleRow, close);
}

/** The date line: the day written out when editing; a date field with its problem line when new. */
export function renderDateLine(state: DialogState, actions: DialogActions): HTMLElement {
  const date = state.form.date;
  if (state.existing !== undefined) {
    const text = `${weekdayShort(date)}, ${monthDayLabel(date)} ${date.slice(0, 4)}`;
    return el('div', { class: 'entry-date-line' }, text);
  }
  const problem = dateProblem(date);
  const input = el('input', {
    type: 'date',
    id: 'entry-date',
    class: 'entry-date-input',
    value: date,
    'aria-label': 'Observation date',
    'aria-invalid': problem ? 'true' : null,
    'aria-describedby': 'entry-date-problem',
    'data-key': 'date',
  });
  input.addEventListener('input', () => actions.dateInput(input.value));
  return el(
    'div',
    { class: 'entry-date-line entry-date-new' },
    el(
      'div',
      { class: 'entry-date-field' },
      el('label', { for: 'entry-date', class: 'entry-date-label' }, 'Date'),
      input,
    ),
    el(
      'p',
      { class: 'entry-date-problem', id: 'entry-date-problem', role: 'status' },
      problem ?? '',
    ),
  );
}

function codeRow<T extends string>(
  title: string,
  name: string,
  codes: readonly T[],
  labels: Readonly<Record<T, string>>,
  isActive: (code: T) => boolean,
  onPress: (code: T) => void,
  hint?: ColourHint,
): HTMLElement[] {
  const id = `entry-section-${name}`;
  const options = codes.map((code) => ({
    value: code,
    label: `${code} - ${labels[code]}`,
    active: isActive(code),
  }));
  return [sectionLabel(title, id), toggleGroup(name, id, options, onPress, hint)];
}

function renderMucusSections(form: FormState, actions: DialogActions): HTMLElement[] {
  const chooseStretch = (code: MucusStretchCode): void =>
    actions.change((f) => (f.mucusStretch = toggleChoice(f.mucusStretch, code)));
  const frequencyId = 'entry-section-frequency';
  return [
    ...codeRow(
      'Vulvar Observation (Non-Mucus)',
      'vulvar',
      vulvarCodes,
      mucusStretchLabels,
      (c) => form.mucusStretch === c,
      chooseStretch,
      'green',
    ),
    ...codeRow(
      'Cervical Mucus',
      'cervical',
      cervicalCodes,
      mucusStretchLabels,
      (c) => form.mucusStretch === c,
      chooseStretch,
      'white',
    ),
    ...(isMucusCode(form.mucusStretch)
      ? codeRow(
          'Mucus Characteristics',
          'characteristics',
          characteristicCodes,
          characteristicLabels,
          (c) => form.characteristics.includes(c),
          (c) => actions.change((f) => (f.characteristics = toggleLetter(f.characteristics, c))),
        )
      : []),
    sectionLabel('Frequency', frequencyId),
    toggleGroup(
      'frequency',
      frequencyId,
      frequencyCodes.map((code) => ({
        value: code,
        label: frequencyLabels[code],
        active: form.frequency === code,
      })),
      (code) => actions.change((f) => (f.frequency = toggleChoice(f.frequency, code))),
    ),
    switchControl({
      key: 'peak',
      title: 'Peak Day',
      line: 'Mark as the last day of peak-type mucus',
      on: form.peakDay,
      onChange: (on) => actions.change((f) => (f.peakDay = on)),
    }),
  ];
}

/** The line under the date of a new form whose date is already recorded, with a way to edit it instead. */
function renderRecordedNotice(recorded: Observation, actions: DialogActions): HTMLElement {
  const { bleeding, mucusStretch, mucusCharacteristics, frequency, brown } = recorded;
  const code = formatObservationCode(
    bleeding,
    mucusStretch,
    mucusCharacteristics,
    frequency,
    brown,
  );
  return el(
    'div',
    { class: 'entry-notice', role: 'status' },
    el('p', {}, `This day is already recorded (${code}). Saving replaces it.`),
    el(
      'button',
      {
        type: 'button',
        class: 'btn btn-secondary entry-notice-btn',
        'data-key': 'edit-recorded',
        onclick: actions.editRecorded,
      },
      'Edit This Day',
    ),
  );
}

function renderQuestion(question: SaveQuestion, actions: DialogActions): HTMLElement {
  return el(
    'div',
    { class: 'entry-question', role: 'alert' },
    el('p', { class: 'entry-question-text', id: 'entry-question-text' }, question.text),
    el(
      'div',
      { class: 'entry-actions' },
      el(
        'button',
        {
          type: 'button',
          class: 'btn btn-secondary',
          'data-key': 'question-cancel',
          onclick: actions.cancelQuestion,
        },
        'Cancel',
      ),
      el(
        'button',
        {
          type: 'button',
          class: 'btn btn-primary',
          'data-key': 'question-confirm',
          'aria-describedby': 'entry-question-text',
          onclick: question.confirm,
        },
        'Save Anyway',
      ),
    ),
  );
}

function renderActions(state: DialogState, actions: DialogActions): HTMLElement {
  if (state.question) return renderQuestion(state.question, actions);
  const problem = dateProblem(state.form.date);
  const blocked = problem !== null;
  // The reason is repeated here: the date field may be scrolled far out of view.
  const buttons = el(
    'div',
    { class: 'entry-actions' },
    state.existing !== undefined &&
      el(
        'button',
        {
          type: 'button',
          class: 'btn btn-danger',
          'data-key': 'delete',
          disabled: state.busy,
          onclick: actions.remove,
        },
        'Delete',
      ),
    el(
      'button',
      {
        type: 'button',
        class: `btn btn-primary${state.busy ? ' btn-loading' : ''}`,
        'data-key': 'save',
        disabled: blocked || state.busy,
        'aria-describedby': blocked ? 'entry-save-problem' : null,
        onclick: actions.save,
      },
      'Save',
    ),
  );
  if (!blocked) return buttons;
  return el(
    'div',
    {},
    el('p', { class: 'entry-date-problem entry-save-problem', id: 'entry-save-problem' }, problem),
    buttons,
  );
}

/** Everything below the date line; redrawn whole after every choice. */
export function renderBody(state: DialogState, actions: DialogActions): HTMLElement[] {
  const { form } = state;
  const heavy = isHeavyFlow(form);
  const notesId = 'entry-section-notes';
  const notes = el('textarea', {
    class: 'entry-notes',
    placeholder: 'Optional notes...',
    'aria-labelledby': notesId,
    'data-key': 'notes',
  });
  notes.value = form.notes;
  notes.addEventListener('input', () => actions.notesInput(notes.value));
  return [
    state.existing === undefined && state.recorded
      ? renderRecordedNotice(state.recorded, actions)
      : null,
    renderPreview(form, state.context),
    ...codeRow(
      'Bleeding',
      'bleeding',
      bleedingCodes,
      bleedingLabels,
      (c) => form.bleeding === c,
      (c) => actions.change((f) => (f.bleeding = toggleChoice(f.bleeding, c))),
      'red',
    ),
    switchControl({
      key: 'brown',
      title: 'Brown',
      on: form.brown,
      leading: true,
      onChange: (on) => actions.change((f) => (f.brown = on)),
    }),
    ...(heavy
      ? [
          el(
            'p',
            { class: 'entry-heavy-note' },
            'On heavy and moderate flow days, only the bleeding is recorded — mucus can’t be assessed through the flow.',
          ),
        ]
      : renderMucusSections(form, actions)),
    switchControl({
      key: 'cycle-start',
      title: 'First Day of Cycle',
      line: 'Force this observation to start a new cycle',
      on: form.cycleStart,
      onChange: (on) => actions.change((f) => (f.cycleStart = on)),
    }),
    ...(heavy
      ? []
      : [
          switchControl({
            key: 'infertile',
            title: 'Infertile pattern',
            line: 'If using yellow stamps, is today essentially the same as yesterday? If yes, mark yellow. Otherwise you may have reached a point of change.',
            on: form.infertilePattern,
            onChange: (on) => actions.change((f) => (f.infertilePattern = on)),
          }),
          renderYesterday(state.yesterday),
        ]),
    switchControl({
      key: 'intercourse',
      title: 'Intercourse',
      on: form.intercourse,
      leading: true,
      onChange: (on) => actions.change((f) => (f.intercourse = on)),
    }),
    sectionLabel('Notes', notesId),
    notes,
    state.changedElsewhere
      ? el(
          'p',
          { class: 'entry-notice', role: 'alert' },
          'This day was just changed in another window. Saving replaces that change.',
        )
      : null,
    renderActions(state, actions),
  ].filter((node): node is HTMLElement => node !== null);
}
