// The page a password-reset mail links to: choose a new password, then on to Settings.
import '../../styles/account.css';
import { updateAuthBanner } from '../../account/views/auth-banner';
import { authService } from '../../account/services/auth-service';
import { passwordAdvice } from '../../account/views/password-advice';
import { refreshAccountChip } from '../../ui/account-chip';
import { markBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { navigate } from '../../ui/router';
import { userMessage } from '../../ui/user-message';

const redirectDelay = 1500;

function newPasswordInput(placeholder: string): HTMLInputElement {
  return el('input', {
    type: 'password',
    placeholder,
    'aria-label': placeholder,
    autocomplete: 'new-password',
  });
}

/** Renders the page for the token exactly as it stands in the address. */
export function renderResetPasswordView(container: HTMLElement, token: string): void {
  const password = newPasswordInput('New password (min 8 characters)');
  const confirmation = newPasswordInput('Confirm new password');
  const advice = passwordAdvice(password, () => []);
  advice.start();
  const error = el('p', { class: 'account-link-error', role: 'alert', hidden: true });
  const success = el('p', { class: 'account-link-success', role: 'status', hidden: true });
  const button = el(
    'button',
    { type: 'button', class: 'btn btn-primary btn-block' },
    'Reset Password',
  );
  const fail = (message: string): void => {
    error.textContent = message;
    error.hidden = false;
  };
  button.addEventListener('click', async () => {
    error.hidden = true;
    success.hidden = true;
    if (password.value.length < 8) return fail('Password must be at least 8 characters');
    if (password.value !== confirmation.value) return fail('Passwords do not match');
    const release = markBusy(button, { label: 'Resetting...' });
    const refusal = await advice.refusal();
    if (refusal !== null) {
      fail(refusal);
      release();
      return;
    }
    try {
      await authService.resetPassword(token, password.value);
    } catch (failure) {
      fail(userMessage(failure, 'Reset failed'));
      release();
      return;
    }
    updateAuthBanner();
    refreshAccountChip();
    success.textContent = 'Password reset successfully! Redirecting...';
    success.hidden = false;
    setTimeout(() => navigate('/settings'), redirectDelay);
  });
  container.replaceChildren(
    el(
      'div',
      { class: 'account-link-page' },
      el(
        'div',
        { class: 'card' },
        el('h2', { class: 'section-label' }, 'Set New Password'),
        password,
        advice.element,
        confirmation,
        error,
        success,
        button,
      ),
    ),
  );
}
