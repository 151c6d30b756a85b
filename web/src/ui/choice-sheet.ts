// A question with a few labelled answers in a bottom sheet, each answer explained under its button;
// Cancel, Escape and the backdrop answer nothing.
import { el } from './dom';
import { openSheet } from './modal';

export interface Choice<T> {
  value: T;
  label: string;
  /** What this answer does, said under its button. */
  hint: string;
  kind: 'primary' | 'secondary' | 'danger';
}

export interface ChoiceQuestion<T> {
  title: string;
  /** Paragraphs above the answers. */
  text: string[];
  choices: Choice<T>[];
}

let opened = 0;

/** Asks the question; resolves with the chosen value, or undefined when she cancels. */
export function askChoice<T>(question: ChoiceQuestion<T>): Promise<T | undefined> {
  const titleId = `choice-title-${++opened}`;
  return new Promise((resolve) => {
    const answer = (value: T | undefined): void => {
      sheet.close();
      resolve(value);
    };
    const sheet = openSheet({
      labelledBy: titleId,
      className: 'choice-sheet',
      onDismiss: () => answer(undefined),
    });
    const choices = question.choices.map((choice) =>
      el(
        'div',
        { class: 'choice-sheet-choice' },
        el(
          'button',
          {
            type: 'button',
            class: `btn btn-${choice.kind} btn-block`,
            onclick: () => answer(choice.value),
          },
          choice.label,
        ),
        el('p', { class: 'choice-sheet-hint' }, choice.hint),
      ),
    );
    sheet.content.append(
      el('h2', { id: titleId, class: 'choice-sheet-title' }, question.title),
      ...question.text.map((paragraph) => el('p', { class: 'choice-sheet-text' }, paragraph)),
      el(
        'div',
        { class: 'choice-sheet-buttons' },
        ...choices,
        el(
          'button',
          {
            type: 'button',
            class: 'btn btn-secondary btn-block',
            onclick: () => answer(undefined),
          },
          'Cancel',
        ),
      ),
    );
  });
}
