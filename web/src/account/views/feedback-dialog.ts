// The feedback dialog: name, e-mail and message, sent to the maker through the service.
import '../../styles/settings.css';
import { markBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { openSheet } from '../../ui/modal';
import { showToast } from '../../ui/toast';
import { userMessage } from '../../ui/user-message';
import { feedbackService, type FeedbackRequest } from '../services/feedback-service';

export interface FeedbackPrefill {
  firstName?: string;
  email?: string;
}

function field(label: string, id: string, control: HTMLElement): HTMLElement {
  return el('div', { class: 'feedback-field' }, el('label', { for: id }, label), control);
}

/** The trimmed request; name and e-mail left out when empty. */
function requestOf(name: string, email: string, message: string): FeedbackRequest {
  const request: FeedbackRequest = { message: message.trim() };
  if (name.trim() !== '') request.name = name.trim();
  if (email.trim() !== '') request.email = email.trim();
  return request;
}

/** Opens the dialog; the signed-in user's name and e-mail are filled in. */
export function openFeedbackDialog(prefill: FeedbackPrefill = {}): void {
  const name = el('input', {
    type: 'text',
    id: 'feedback-name',
    autocomplete: 'name',
    maxlength: 200,
  });
  name.value = prefill.firstName ?? '';
  const email = el('input', {
    type: 'email',
    id: 'feedback-email-input',
    autocomplete: 'email',
    maxlength: 320,
  });
  email.value = prefill.email ?? '';
  const message = el('textarea', {
    id: 'feedback-message',
    rows: 6,
    maxlength: 8000,
    placeholder: 'What I was doing / what I expected / what happened — or any thoughts at all.',
  });
  const error = el('p', { id: 'feedback-error', class: 'feedback-error', role: 'alert' });
  const sheet = openSheet({
    labelledBy: 'feedback-title',
    className: 'feedback-dialog',
    onDismiss: () => sheet.close(),
    initialFocus: () => message,
  });
  const sendButton = el(
    'button',
    { type: 'button', id: 'feedback-send', class: 'btn btn-primary btn-block' },
    'Send',
  );
  const submit = async (): Promise<void> => {
    error.textContent = '';
    if (message.value.trim() === '') {
      error.textContent = 'Please enter a message.';
      message.focus();
      return;
    }
    const release = markBusy(sendButton, { label: 'Sending…' });
    try {
      await feedbackService.send(requestOf(name.value, email.value, message.value));
    } catch (failure) {
      error.textContent = userMessage(failure, 'Could not send feedback');
      release();
      return;
    }
    sheet.close();
    showToast('Feedback sent — thank you!', 'success');
  };
  sendButton.addEventListener('click', () => void submit());
  sheet.content.append(
    el(
      'div',
      { class: 'feedback-header' },
      el('h2', { id: 'feedback-title', class: 'feedback-title' }, 'Send Feedback'),
      el(
        'button',
        {
          type: 'button',
          class: 'obs-form-close entry-close',
          'aria-label': 'Close',
          onclick: () => sheet.close(),
        },
        '×',
      ),
    ),
    el(
      'p',
      { class: 'feedback-intro' },
      'Bug reports, feature requests, or anything else — your message goes straight to my inbox.',
    ),
    field('Name', 'feedback-name', name),
    field('Email (optional, so I can reply)', 'feedback-email-input', email),
    field('Message', 'feedback-message', message),
    error,
    el(
      'div',
      { class: 'feedback-actions' },
      sendButton,
      el(
        'button',
        {
          type: 'button',
          id: 'feedback-cancel',
          class: 'btn btn-secondary btn-block',
          onclick: () => sheet.close(),
        },
        'Cancel',
      ),
    ),
  );
}
