// Connects the account to the page: the start-up steps, the merge triggers, the upload after
// every save or delete, and the account's cards and buttons in Settings.
import { connectAccount } from './core/store';
import { NoKeyError } from './core/crypto/no-key-error';
import { accountProfileCard } from './screens/settings/account-profile';
import { accountSignInCard } from './screens/settings/account-sign-in';
import { providerSharingCard } from './screens/settings/provider-sharing-card';
import { connectSettingsAccount, type SettingsContext } from './screens/settings/settings-context';
import { syncButtons } from './screens/settings/sync-buttons';
import type { AccountStartSeam } from './start-up';
import { showToast } from './ui/toast';
import { isServiceUnreachable, isSignedIn } from './account/services/account-state';
import { cryptoService } from './account/services/crypto-service';
import { refreshAccountChip } from './ui/account-chip';
import { connectBannerBackup, updateAuthBanner } from './account/views/auth-banner';
import { saveBackupFromPrompt } from './files/backup-prompt';
import { authService } from './account/services/auth-service';
import { syncService } from './account/services/sync-service';

/** The upload after a save or delete; without the key she is told how to get it back. */
async function uploadAfterChange(): Promise<void> {
  try {
    await syncService.upload();
  } catch (error) {
    if (!(error instanceof NoKeyError)) throw error;
    showToast('Not backed up: enter your password in Settings to resume sync', 'error', 6000);
  }
}

/**
 * Draws the session's state where it shows outside the banner: the header's chip, and Settings
 * when it is the screen showing (its Account card follows the session). Other screens are left
 * alone: drawing them again would repeat what they did, such as sending a verification token.
 */
function refreshAccount(): void {
  refreshAccountChip();
  if (window.location.hash.startsWith('#/settings'))
    window.dispatchEvent(new HashChangeEvent('hashchange'));
}

/** The Account card, and while signed in the Provider Sharing card after it. */
async function leadingCards(context: SettingsContext): Promise<HTMLElement[]> {
  if (!context.signedIn) return [accountSignInCard(context)];
  const sharing = await providerSharingCard(context);
  return sharing ? [accountProfileCard(context), sharing] : [accountProfileCard(context)];
}

function connectSettings(): void {
  connectSettingsAccount({
    checkAuth: () => authService.checkAuth(),
    isSignedIn,
    updateAuthBanner,
    profile: () => {
      const { firstName, email } = authService.state;
      return { firstName, email };
    },
    leadingCards,
    syncButtons,
  });
}

/**
 * Connects the core's upload after save and delete, the Settings cards and the banner's backup;
 * returns what start-up needs.
 */
export function connectAccountToPage(): AccountStartSeam {
  connectAccount({
    isSignedIn,
    upload: uploadAfterChange,
    reportUploadFailure: (message) => showToast(message, 'error'),
  });
  connectSettings();
  connectBannerBackup(saveBackupFromPrompt);
  // A key set or removed in another window (sign-in, reset, sign-out) changes what the banner says.
  cryptoService.onKeyChangedElsewhere(updateAuthBanner);
  return {
    state: () => authService.state,
    checkAuth: () => authService.checkAuth(),
    updateAuthBanner,
    refreshAccount,
    serviceUnreachable: isServiceUnreachable,
    isSignedIn,
    mergeWithServer: () => syncService.mergeWithServer(),
    flushPending: () => syncService.flushPending(),
  };
}
