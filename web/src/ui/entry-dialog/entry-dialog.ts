// The observation entry dialog: records, changes or deletes one day with a live stamp preview.
import { addDays, isDateKey, todayKey, type DateKey, type Observation } from '../../core';
import { onDaysChanged, type DayChange } from '../../core/store';
import { openSheet, type Sheet } from '../modal';
import { showToast } from '../toast';
import { userMessage } from '../user-message';
import { dialogData, type DialogData, type ObservationDialogSource } from './dialog-data';
import {
  dateProblem,
  renderBody,
  renderDateLine,
  renderHeader,
  type DialogActions,
  type DialogState,
} from './entry-dialog-view';
import { buildRecord, formFrom } from './form-state';
import { outlyingDistance, outlyingQuestion } from './outlying-date';

export type { ObservationDialogSource } from './dialog-data';

export interface ObservationDialogOptions {
  date: DateKey;
  existing?: Observation;
  /** Runs after a Save or a Delete has completed, not when the dialog is merely closed. */
  onClose?: () => void;
  source?: ObservationDialogSource;
}

class EntryDialog {
  private readonly state: DialogState;
  private readonly data: DialogData;
  private readonly sheet: Sheet;
  private readonly body = document.createElement('div');
  // Loads started for an earlier date or record are dropped when they finish late.
  private generation = 0;
  private readonly stopListening: () => void;

  constructor(private readonly options: ObservationDialogOptions) {
    this.data = dialogData(options.source);
    this.state = {
      existing: options.existing,
      form: formFrom(options.date, options.existing),
      context: {},
      changedElsewhere: false,
      busy: false,
    };
    this.body.className = 'entry-body';
    this.sheet = openSheet({
      labelledBy: 'entry-title',
      className: 'entry-dialog',
      onDismiss: () => this.close(),
    });
    this.stopListening = options.source
      ? () => undefined
      : onDaysChanged((change) => this.dayChanged(change));
    this.drawAll();
    this.load();
  }

  private readonly actions: DialogActions = {
    close: () => this.close(),
    move: (date) => void this.move(date),
    change: (update) => {
      update(this.state.form);
      this.drawBody();
    },
    dateInput: (value) => this.changeDate(value),
    notesInput: (value) => (this.state.form.notes = value),
    save: () => void this.save(true),
    remove: () =>
      void this.finish(
        () => this.data.remove(this.state.form.date),
        'Could not delete this observation',
      ),
    editRecorded: () => void this.move(this.state.form.date),
    cancelQuestion: () => this.answer(undefined),
  };

  private close(): void {
    this.stopListening();
    this.sheet.close();
  }

  private save(ask: boolean): Promise<void> {
    return this.finish(
      () => this.data.save(buildRecord(this.state.form, this.state.existing)),
      'Could not save this observation',
      ask ? () => this.questionBeforeSave() : undefined,
    );
  }

  /** What to ask before saving: a day changed elsewhere since it was opened, or an outlying date. */
  private async questionBeforeSave(): Promise<string | undefined> {
    const { form, existing } = this.state;
    const days = await this.data.all();
    const stored = days.find((day) => day.date === form.date);
    // A day opened from outside the store (the calendar's sample) is missing there from the start.
    const tracked = stored !== undefined || this.state.changedElsewhere;
    if (existing !== undefined && tracked && !sameEntries(form.date, stored, existing))
      return 'This day was changed in another window after you opened it. Save your version anyway?';
    const others = days.filter((day) => day.date !== form.date).map((day) => day.date);
    const distance = outlyingDistance(form.date, others, todayKey());
    return distance === undefined ? undefined : outlyingQuestion(form.date, distance);
  }

  /** Shows a question in place of the buttons, or with none returns to the buttons. */
  private answer(text: string | undefined): void {
    this.state.question = text
      ? {
          text,
          confirm: () => {
            this.answer(undefined);
            void this.save(false);
          },
        }
      : undefined;
    this.drawBody();
    const key = text ? 'question-cancel' : 'save';
    this.sheet.content.querySelector<HTMLElement>(`[data-key="${key}"]`)?.focus();
  }

  /** Another window saved or deleted days: a new form learns what its date now holds, an edit form warns. */
  private dayChanged(change: DayChange): void {
    const date = this.state.form.date;
    if (!change.elsewhere || !change.dates.includes(date)) return;
    if (this.state.existing !== undefined) {
      this.state.changedElsewhere = true;
      this.drawBody();
      return;
    }
    this.data.byDate(date).then((day) => {
      if (this.state.form.date !== date || this.state.existing !== undefined) return;
      this.state.recorded = day;
      this.drawBody();
    }, console.error);
  }

  private drawAll(): void {
    this.restoringFocus(() => {
      this.sheet.content.replaceChildren(
        renderHeader(this.state, this.actions),
        renderDateLine(this.state, this.actions),
        this.body,
      );
      this.body.replaceChildren(...renderBody(this.state, this.actions));
    });
  }

  private drawBody(): void {
    this.restoringFocus(() => this.body.replaceChildren(...renderBody(this.state, this.actions)));
  }

  /** Redraws without losing the user's place: focus returns to the control with the same key. */
  private restoringFocus(redraw: () => void): void {
    const content = this.sheet.content;
    const active = document.activeElement;
    const key =
      active instanceof HTMLElement && content.contains(active) ? active.dataset.key : undefined;
    const scroll = content.scrollTop;
    redraw();
    content.scrollTop = scroll;
    // Focusing a control that kept focus is not harmless: a date field sends typing back to its first part.
    if (key === undefined || active?.isConnected) return;
    const again = content.querySelector<HTMLElement>(`[data-key="${CSS.escape(key)}"]`);
    if (again && !again.hasAttribute('disabled')) again.focus();
    else content.querySelector<HTMLElement>('.entry-close')?.focus();
  }

  private load(): void {
    const generation = ++this.generation;
    const date = this.state.form.date;
    const current = (): boolean => generation === this.generation;
    if (!isDateKey(date)) return;
    const apply = (step: () => void): void => {
      if (!current()) return;
      step();
      this.drawBody();
    };
    const quietly = (error: unknown): void => console.error(error);
    this.data
      .stampContext(date)
      .then((context) => apply(() => (this.state.context = context)), quietly);
    this.data
      .byDate(addDays(date, -1))
      .then((day) => apply(() => (this.state.yesterday = day)), quietly);
    if (this.state.existing === undefined) {
      this.data.byDate(date).then((day) => apply(() => (this.state.recorded = day)), quietly);
      return;
    }
    this.data.all().then((days) => {
      if (!current()) return;
      this.setNeighbours(days);
      this.drawAll();
    }, quietly);
  }

  private setNeighbours(days: readonly Observation[]): void {
    const index = days.findIndex((day) => day.date === this.state.form.date);
    this.state.previousDate = index > 0 ? days[index - 1].date : undefined;
    this.state.nextDate = index >= 0 && index < days.length - 1 ? days[index + 1].date : undefined;
  }

  private changeDate(value: string): void {
    const { form } = this.state;
    form.date = value;
    this.state.context = {};
    this.state.yesterday = undefined;
    this.state.recorded = undefined;
    this.state.question = undefined;
    const problem = dateProblem(value);
    const input = this.sheet.content.querySelector('#entry-date');
    const line = this.sheet.content.querySelector('#entry-date-problem');
    if (line) line.textContent = problem ?? '';
    if (problem) input?.setAttribute('aria-invalid', 'true');
    else input?.removeAttribute('aria-invalid');
    this.drawBody();
    this.load();
  }

  private async move(date: DateKey): Promise<void> {
    const record = await this.data.byDate(date);
    if (!record || !this.sheet.overlay.isConnected) return;
    Object.assign(this.state, {
      existing: record,
      form: formFrom(record.date, record),
      context: {},
      yesterday: undefined,
      recorded: undefined,
      question: undefined,
      changedElsewhere: false,
    });
    this.state.previousDate = this.state.nextDate = undefined;
    this.drawAll();
    this.load();
  }

  /** Marks the sheet busy in place, so focus stays where it is while Save or Delete runs. */
  private setBusy(busy: boolean): void {
    this.state.busy = busy;
    for (const key of ['save', 'delete', 'prev', 'next']) {
      const button = this.sheet.content.querySelector<HTMLButtonElement>(`[data-key="${key}"]`);
      if (!button) continue;
      if (busy) button.disabled = true;
      else
        button.disabled =
          (key === 'prev' && !this.state.previousDate) || (key === 'next' && !this.state.nextDate);
    }
    this.sheet.content.querySelector('[data-key="save"]')?.classList.toggle('btn-loading', busy);
  }

  /**
   * Runs Save or Delete; on success closes and reports completion, on failure keeps the form open.
   * When `ask` finds a question, it is shown instead and the operation waits for its answer.
   */
  private async finish(
    operation: () => Promise<void>,
    fallback: string,
    ask?: () => Promise<string | undefined>,
  ): Promise<void> {
    if (this.state.busy || dateProblem(this.state.form.date)) return;
    this.setBusy(true);
    // A failed read asks nothing: the save itself then reports what is wrong.
    const question = ask ? await ask().catch(() => undefined) : undefined;
    if (question !== undefined) {
      this.setBusy(false);
      this.answer(question);
      return;
    }
    try {
      await operation();
    } catch (error) {
      this.setBusy(false);
      showToast(userMessage(error, fallback), 'error');
      return;
    }
    this.close();
    this.options.onClose?.();
  }
}

/** Whether the stored day still holds what the form was filled from (re-evaluation may restamp it). */
function sameEntries(date: DateKey, stored: Observation | undefined, opened: Observation): boolean {
  return (
    stored !== undefined &&
    stored.updatedAt === opened.updatedAt &&
    JSON.stringify(formFrom(date, stored)) === JSON.stringify(formFrom(date, opened))
  );
}

/** Opens the entry dialog for a day, new or existing, and returns at once. */
export function openObservationDialog(options: ObservationDialogOptions): void {
  new EntryDialog(options);
}
