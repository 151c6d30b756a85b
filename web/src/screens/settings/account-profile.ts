// The Account card while signed in: first name, e-mail, last sync, the unverified-address notice,
// sign-out and deletion.
import { openDeleteAccountDialog } from '../../account/views/delete-account-dialog';
import { authService } from '../../account/services/auth-service';
import { updateAuthBanner } from '../../account/views/auth-banner';
import { syncService } from '../../account/services/sync-service';
import { backupRemovedByReset } from '../../account/services/sync-markers';
import { refreshAccountChip } from '../../ui/account-chip';
import { el } from '../../ui/dom';
import { showToast } from '../../ui/toast';
import { resumeSyncForm } from './resume-sync-form';
import { blockButton, settingsCard } from './settings-card';
import type { SettingsContext } from './settings-context';

const nameDelay = 500;

function nameField(firstName: string | undefined): HTMLInputElement {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const input = el('input', {
    type: 'text',
    class: 'account-name',
    placeholder: 'First name',
    'aria-label': 'First name',
    autocomplete: 'given-name',
    value: firstName ?? '',
  });
  input.addEventListener('input', () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      const name = input.value.trim();
      if (name === '') return;
      authService.updateName(name).catch(() => showToast('Could not save name', 'error'));
    }, nameDelay);
  });
  return input;
}

function lastSynced(): string {
  const time = syncService.getLastSyncTime();
  return `Last synced: ${time ? new Date(time).toLocaleString() : 'Never'}`;
}

/** After a reset on a device without days, until a device with her days puts the copy back. */
function removedBackupNotice(): HTMLElement | null {
  if (!backupRemovedByReset()) return null;
  return el(
    'p',
    { class: 'account-notice account-backup-removed' },
    'Your backup on the server was removed by the password reset. It returns when a device that has your days signs in.',
  );
}

function verifyNotice(): HTMLElement {
  const resend = el('button', { type: 'button', class: 'account-link-button' }, 'Resend');
  let busy = false;
  resend.addEventListener('click', async () => {
    if (busy) return;
    busy = true;
    resend.textContent = 'Sending...';
    try {
      await authService.resendVerification();
      resend.textContent = 'Sent!';
    } catch {
      resend.textContent = 'Failed. Try again.';
      busy = false;
    }
  });
  return el(
    'div',
    { class: 'account-notice account-verify' },
    el('span', {}, 'Email not verified. Check your inbox for a verification link.'),
    resend,
  );
}

export function accountProfileCard(context: SettingsContext): HTMLElement {
  const { email, firstName, emailVerified } = authService.state;
  return settingsCard(
    'Account',
    'settings-account',
    el('div', { class: 'account-name-row' }, nameField(firstName)),
    el('p', { class: 'account-email' }, email ?? ''),
    el('p', { class: 'account-last-sync' }, lastSynced()),
    resumeSyncForm(context),
    removedBackupNotice(),
    emailVerified === true ? null : verifyNotice(),
    el(
      'div',
      { class: 'settings-column' },
      blockButton('Sign Out', 'secondary', async () => {
        await authService.logout();
        updateAuthBanner();
        refreshAccountChip();
        context.rerender();
      }),
      blockButton('Delete Account', 'danger', () =>
        openDeleteAccountDialog(() => {
          updateAuthBanner();
          refreshAccountChip();
          context.rerender();
        }),
      ),
    ),
  );
}
