// Feedback & Bug Reports: the feedback form, and the support address to write to directly.
import { openFeedbackDialog } from '../../account/views/feedback-dialog';
import { supportEmail } from '../../config';
import { el } from '../../ui/dom';
import { showToast } from '../../ui/toast';
import { settingsCard } from './settings-card';
import { settingsAccount } from './settings-context';

function copyButton(): HTMLButtonElement {
  let restore: ReturnType<typeof setTimeout> | undefined;
  const button = el(
    'button',
    {
      type: 'button',
      id: 'feedback-copy-btn',
      class: 'settings-copy',
      'aria-label': 'Copy email address',
      onclick: async () => {
        try {
          await navigator.clipboard.writeText(supportEmail);
        } catch {
          showToast(`Copy failed — the address is ${supportEmail}`, 'error');
          return;
        }
        button.textContent = 'Copied';
        clearTimeout(restore);
        restore = setTimeout(() => (button.textContent = 'Copy'), 1500);
        showToast('Email address copied', 'success');
      },
    },
    'Copy',
  );
  return button;
}

export function feedbackCard(): HTMLElement {
  return settingsCard(
    'Feedback & Bug Reports',
    'settings-feedback',
    el(
      'p',
      { class: 'settings-text settings-feedback-text' },
      'Found a bug, have a feature request, or want to share thoughts? Send a message — I read every one.',
    ),
    el(
      'button',
      {
        type: 'button',
        id: 'feedback-open-btn',
        class: 'btn btn-primary btn-block',
        onclick: () => openFeedbackDialog(settingsAccount().profile()),
      },
      'Send Feedback',
    ),
    el(
      'p',
      { class: 'settings-mail-line' },
      'Or email ',
      el('a', { href: `mailto:${supportEmail}` }, supportEmail),
      ' directly.',
      copyButton(),
    ),
  );
}
