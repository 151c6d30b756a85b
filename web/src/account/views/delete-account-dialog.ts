// "Delete Account": deletes the account on the service after the password is confirmed, then
// empties the device's records.
import { chartStore } from '../../core/store';
import { markBusy } from '../../ui/busy-button';
import { el } from '../../ui/dom';
import { openSheet } from '../../ui/modal';
import { showToast } from '../../ui/toast';
import { userMessage } from '../../ui/user-message';
import { authService } from '../services/auth-service';
import { passwordField } from './password-field';

const deleteLabel = 'Permanently delete my account';

function clearDevice(): Promise<void> {
  return chartStore.erase();
}

/** Opens the dialog; `onDeleted` runs after the account and the device's records are gone. */
export function openDeleteAccountDialog(onDeleted: () => void): void {
  const password = el('input', {
    id: 'delete-account-password',
    autocomplete: 'current-password',
    'aria-labelledby': 'delete-account-confirm',
  });
  const error = el('p', { class: 'account-dialog-error', role: 'alert' });
  const confirmButton = el(
    'button',
    { type: 'button', class: 'btn btn-danger btn-block' },
    deleteLabel,
  );
  const sheet = openSheet({
    labelledBy: 'delete-account-title',
    className: 'account-dialog',
    onDismiss: () => sheet.close(),
    initialFocus: () => password,
  });
  confirmButton.addEventListener('click', async () => {
    error.textContent = '';
    if (password.value === '') {
      error.textContent = 'Password is required';
      return;
    }
    const release = markBusy(confirmButton, { label: 'Deleting…' });
    try {
      await authService.deleteAccount(password.value);
      await clearDevice();
    } catch (failure) {
      error.textContent = userMessage(failure, 'Account deletion failed');
      release();
      return;
    }
    sheet.close();
    showToast('Account deleted', 'success');
    onDeleted();
  });
  sheet.content.append(
    el('h2', { id: 'delete-account-title', class: 'account-dialog-title' }, 'Delete Account'),
    el(
      'p',
      { class: 'account-dialog-text' },
      'This permanently deletes your account on our server and all backed-up observations, cycles, settings, and provider share links. ',
      el('strong', {}, 'This cannot be undone.'),
    ),
    el(
      'p',
      { class: 'account-dialog-text' },
      'Your on-device data will also be cleared on this device. To keep a copy, export it first via Data Management.',
    ),
    el(
      'label',
      { id: 'delete-account-confirm', class: 'account-dialog-label', for: password.id },
      'Enter your password to confirm',
    ),
    passwordField(password),
    error,
    el(
      'div',
      { class: 'account-dialog-buttons' },
      confirmButton,
      el(
        'button',
        { type: 'button', class: 'btn btn-secondary btn-block', onclick: () => sheet.close() },
        'Cancel',
      ),
    ),
  );
}
