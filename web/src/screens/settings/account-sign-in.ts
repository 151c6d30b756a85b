// The Account card while signed out: the notice after the service ended her session, and the
// sign-in form that also registers and asks for a reset link.
import { lastAccount, signInExpected } from '../../account/services/account-hints';
import { saveBackupFromPrompt } from '../../files/backup-prompt';
import { authService } from '../../account/services/auth-service';
import { updateAuthBanner } from '../../account/views/auth-banner';
import { passwordAdvice } from '../../account/views/password-advice';
import { passwordField } from '../../account/views/password-field';
import { reconcileAfterSignIn } from '../../account/services/sign-in-reconciliation';
import { refreshAccountChip } from '../../ui/account-chip';
import { markBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { userMessage } from '../../ui/user-message';
import { settleOtherAccountDays } from './account-switch';
import { settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

function signedOutNotice(): HTMLElement | null {
  if (!signInExpected() || !authService.sessionExpired) return null;
  const { email } = lastAccount();
  const backup = el(
    'button',
    { type: 'button', class: 'account-notice-action' },
    'Export a backup first',
  );
  backup.addEventListener('click', () => void saveBackupFromPrompt(backup));
  return el(
    'div',
    { class: 'account-notice account-expired' },
    el(
      'p',
      {},
      'You’ve been signed out',
      email ? [' of ', el('strong', {}, email)] : null,
      '. Sign back in to resume backing up and syncing your data.',
    ),
    backup,
  );
}

function textInput(type: string, label: string, autocomplete: string): HTMLInputElement {
  return el('input', { type, placeholder: label, 'aria-label': label, autocomplete });
}

/** The sign-in form; "Create Account" first reveals the name and confirmation fields. */
function signInForm(context: SettingsContext): HTMLElement {
  const firstName = textInput('text', 'First name', 'given-name');
  const email = textInput('email', 'Email', 'email');
  email.value = lastAccount().email ?? '';
  const password = textInput('password', 'Password (min 8 characters)', 'current-password');
  password.setAttribute('aria-label', 'Password');
  const confirmation = textInput('password', 'Confirm password', 'new-password');
  const advice = passwordAdvice(password, () => [firstName.value, email.value]);
  const firstNameRow = el('div', { hidden: true }, firstName);
  const adviceRow = el('div', { hidden: true }, advice.element);
  const confirmationRow = el('div', { hidden: true }, passwordField(confirmation));
  const message = el('p', { class: 'account-message', role: 'alert', hidden: true });
  const show = (text: string, success = false): void => {
    message.textContent = text;
    message.classList.toggle('account-message--success', success);
    message.hidden = false;
  };
  const registering = (on: boolean): void => {
    firstNameRow.hidden = !on;
    confirmationRow.hidden = !on;
    adviceRow.hidden = !on;
    if (on) advice.start();
    password.setAttribute('autocomplete', on ? 'new-password' : 'current-password');
  };

  const signIn: HTMLButtonElement = el(
    'button',
    { type: 'submit', class: 'btn btn-primary' },
    'Sign In',
  );
  const create = el('button', { type: 'button', class: 'btn btn-secondary' }, 'Create Account');
  const forgot = el('button', { type: 'button', class: 'account-forgot' }, 'Forgot password?');

  const form = el(
    'form',
    { class: 'account-form', novalidate: true },
    firstNameRow,
    email,
    passwordField(password),
    adviceRow,
    confirmationRow,
    message,
    el('div', { class: 'account-form-buttons' }, signIn, create),
    forgot,
  );

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    registering(false);
    message.hidden = true;
    message.classList.remove('account-message--success');
    const release = markBusy(signIn);
    const address = email.value.trim();
    if (address === '' || password.value === '') {
      show('Email and password are required');
      release();
      return;
    }
    try {
      await authService.login(address.toLowerCase(), password.value);
    } catch (error) {
      show(userMessage(error, 'Login failed'));
      release();
      return;
    }
    if (await settleOtherAccountDays()) await reconcileAfterSignIn();
    updateAuthBanner();
    refreshAccountChip();
    context.rerender();
  });

  create.addEventListener('click', async () => {
    message.hidden = true;
    if (firstNameRow.hidden) {
      registering(true);
      requestAnimationFrame(() => firstName.focus());
      return;
    }
    message.classList.remove('account-message--success');
    if (firstName.value.trim() === '') return show('Enter your first name to create an account');
    if (confirmation.value !== password.value) return show('Passwords do not match');
    const release = markBusy(create);
    const refusal = await advice.refusal();
    if (refusal !== null) {
      show(refusal);
      release();
      return;
    }
    try {
      await authService.register(firstName.value.trim(), email.value, password.value);
    } catch (error) {
      show(userMessage(error, 'Registration failed'));
      release();
      return;
    }
    updateAuthBanner();
    refreshAccountChip();
    context.rerender();
  });

  let sending = false;
  forgot.addEventListener('click', async () => {
    if (sending) return;
    if (email.value === '') return show('Enter your email address first');
    message.hidden = true;
    sending = true;
    forgot.textContent = 'Sending...';
    try {
      await authService.forgotPassword(email.value);
      show('If an account exists with that email, a reset link has been sent.', true);
    } catch {
      show('Could not send reset email. Try again later.');
    }
    sending = false;
    forgot.textContent = 'Forgot password?';
  });
  return form;
}

/**
 * Without the network a signed-in device could not confirm its session: it says so rather than
 * asking her to sign in again, and the card returns to normal when the network does.
 */
function offlineCard(): HTMLElement {
  const { email } = lastAccount();
  return settingsCard(
    'Account',
    'settings-account',
    el(
      'p',
      { class: 'settings-text account-offline', role: 'status' },
      'You’re offline',
      email ? [' (signed in as ', el('strong', {}, email), ')'] : null,
      '. Your days are saved on this device and sync with your account when the connection returns.',
    ),
  );
}

export function accountSignInCard(context: SettingsContext): HTMLElement {
  if (!navigator.onLine && signInExpected()) return offlineCard();
  return settingsCard(
    'Account',
    'settings-account',
    signedOutNotice(),
    el(
      'p',
      { class: 'settings-text account-intro' },
      'Sign in to back up your data to the server and access it across devices. Your data always stays on your device too.',
    ),
    signInForm(context),
  );
}
