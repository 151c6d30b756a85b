// The Account card's form for a session without the account key: her password makes the key again
// on this device, so sync resumes without signing out.
import { cryptoService } from '../../account/services/crypto-service';
import { resumeSync } from '../../account/services/resume-sync';
import { reconcileAfterSignIn } from '../../account/services/sign-in-reconciliation';
import { resumeSyncLabel, updateAuthBanner } from '../../account/views/auth-banner';
import { passwordField } from '../../account/views/password-field';
import { markBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { userMessage } from '../../ui/user-message';
import type { SettingsContext } from './settings-context';

/** The form while signed in without a key; null when the key is there. */
export function resumeSyncForm(context: SettingsContext): HTMLElement | null {
  if (cryptoService.hasKey()) return null;
  const password = el('input', {
    type: 'password',
    placeholder: 'Password',
    'aria-label': 'Password',
    autocomplete: 'current-password',
  });
  const message = el('p', { class: 'account-message', role: 'alert', hidden: true });
  const resume: HTMLButtonElement = el(
    'button',
    { type: 'submit', class: 'btn btn-primary btn-block' },
    'Resume Sync',
  );
  const form = el(
    'form',
    { class: 'account-form account-notice account-resume', novalidate: true },
    el('p', {}, 'Sync is paused on this device: it no longer holds your encryption key.'),
    el('p', { class: 'account-resume-label' }, resumeSyncLabel),
    passwordField(password),
    message,
    resume,
  );
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    message.hidden = true;
    if (password.value === '') return;
    const release = markBusy(resume);
    try {
      await resumeSync(password.value);
    } catch (error) {
      message.textContent = userMessage(error, 'Could not resume sync');
      message.hidden = false;
      release();
      return;
    }
    await reconcileAfterSignIn();
    updateAuthBanner();
    context.rerender();
  });
  return form;
}
