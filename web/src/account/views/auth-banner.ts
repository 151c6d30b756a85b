// The account's notice under the header: signed out by the service, signed in without the key, or
// the service out of reach; shown until the cause is gone or she closes it for the browsing session.
import '../../styles/account.css';
import { el } from '../../ui/dom';
import { navigate } from '../../ui/router';
import { lastAccount, signInExpected } from '../services/account-hints';
import { isServiceUnreachable, isSessionExpired, isSignedIn } from '../services/account-state';
import { cryptoService } from '../services/crypto-service';

const bannerId = 'auth-reminder-banner';

type BannerForm = 'signed-out' | 'no-key' | 'offline';

/** Each form is closed on its own, so closing one notice never hides a later, different one. */
const dismissedKeys: Record<BannerForm, string> = {
  'signed-out': 'authReminderDismissed',
  'no-key': 'resumeSyncDismissed',
  offline: 'serviceNoticeDismissed',
};

export const resumeSyncLabel = 'Enter your password to resume sync';

function currentForm(): BannerForm | undefined {
  if (!signInExpected()) return undefined;
  if (isServiceUnreachable()) return 'offline';
  if (isSignedIn()) return cryptoService.hasKey() ? undefined : 'no-key';
  return isSessionExpired() ? 'signed-out' : undefined;
}

function bannerWanted(): BannerForm | undefined {
  const form = currentForm();
  return form && sessionStorage.getItem(dismissedKeys[form]) !== '1' ? form : undefined;
}

function signedOutText(): HTMLElement {
  const { email } = lastAccount();
  const text = el('span', { class: 'auth-banner-text' }, 'You’re signed out. ');
  if (email)
    text.append('Changes to ', el('strong', {}, email), ' aren’t being backed up or synced.');
  else text.append('Your changes aren’t being backed up or synced.');
  return text;
}

/** Saves a backup file while the button shows it busy; the page connects the files' own. */
export type BackupAction = (button: HTMLButtonElement) => Promise<void>;

let saveBackup: BackupAction | undefined;

/** Gives the banner its "Back up" action; called once at start-up. Without it the banner offers none. */
export function connectBannerBackup(action: BackupAction): void {
  saveBackup = action;
}

function backUpButton(action: BackupAction): HTMLElement {
  const backUp = el(
    'button',
    {
      type: 'button',
      class: 'auth-banner-secondary',
      title: 'Save a backup file of this device’s data',
    },
    'Back up',
  );
  backUp.addEventListener('click', () => void action(backUp));
  return backUp;
}

function settingsButton(label: string): HTMLElement {
  return el(
    'button',
    { type: 'button', class: 'auth-banner-action', onclick: () => navigate('/settings') },
    label,
  );
}

function formContent(form: BannerForm): (HTMLElement | null)[] {
  const backUp = saveBackup ? backUpButton(saveBackup) : null;
  if (form === 'signed-out') return [signedOutText(), backUp, settingsButton('Sign in')];
  if (form === 'no-key') {
    const text = 'Sync is paused on this device: it no longer holds your encryption key.';
    return [el('span', { class: 'auth-banner-text' }, text), settingsButton(resumeSyncLabel)];
  }
  const text =
    'Can’t reach the Vespane service right now. Your changes are kept on this device and sync when it’s back.';
  return [el('span', { class: 'auth-banner-text' }, text), backUp];
}

function buildBanner(form: BannerForm): HTMLElement {
  const banner = el(
    'div',
    { id: bannerId, class: 'auth-banner', role: 'status', 'data-form': form },
    ...formContent(form),
    el(
      'button',
      {
        type: 'button',
        class: 'auth-banner-dismiss',
        'aria-label': 'Dismiss',
        onclick: () => {
          sessionStorage.setItem(dismissedKeys[form], '1');
          banner.remove();
        },
      },
      '×',
    ),
  );
  return banner;
}

/** Shows, keeps, changes or removes the banner by the current session, key and hints. */
export function updateAuthBanner(): void {
  const existing = document.getElementById(bannerId);
  const form = bannerWanted();
  if (existing?.dataset.form === form) return;
  existing?.remove();
  if (!form) return;
  const banner = buildBanner(form);
  const header = document.querySelector('.header');
  if (header) header.after(banner);
  else document.getElementById('app')?.prepend(banner);
}
