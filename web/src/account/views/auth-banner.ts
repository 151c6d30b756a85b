// The signed-out reminder under the header: shown when the service ended a session this device
// expected, until she signs in again or closes it for the rest of the browsing session.
import '../../styles/account.css';
import { el } from '../../ui/dom';
import { navigate } from '../../ui/router';
import { lastAccount, signInExpected } from '../services/account-hints';
import { isSessionExpired, isSignedIn } from '../services/account-state';

const bannerId = 'auth-reminder-banner';
const dismissedKey = 'authReminderDismissed';

function bannerWanted(): boolean {
  return (
    signInExpected() &&
    !isSignedIn() &&
    isSessionExpired() &&
    sessionStorage.getItem(dismissedKey) !== '1'
  );
}

function bannerText(): HTMLElement {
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

function buildBanner(): HTMLElement {
  const banner = el(
    'div',
    { id: bannerId, class: 'auth-banner', role: 'status' },
    bannerText(),
    saveBackup ? backUpButton(saveBackup) : null,
    el(
      'button',
      { type: 'button', class: 'auth-banner-action', onclick: () => navigate('/settings') },
      'Sign in',
    ),
    el(
      'button',
      {
        type: 'button',
        class: 'auth-banner-dismiss',
        'aria-label': 'Dismiss',
        onclick: () => {
          sessionStorage.setItem(dismissedKey, '1');
          banner.remove();
        },
      },
      '×',
    ),
  );
  return banner;
}

/** Shows, keeps or removes the banner by the current session and hints. */
export function updateAuthBanner(): void {
  const existing = document.getElementById(bannerId);
  if (!bannerWanted()) {
    existing?.remove();
    return;
  }
  if (existing) return;
  const banner = buildBanner();
  const header = document.querySelector('.header');
  if (header) header.after(banner);
  else document.getElementById('app')?.prepend(banner);
}
