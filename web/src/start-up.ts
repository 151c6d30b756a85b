// The page's start-up: runs once when the script loads; each step waits for the one before.
import { todayKey, type Settings } from './core';
import { cycleService, settingsService } from './core/store';
import { installMergeTriggers, runMerge } from './merge-triggers';
import { redrawOnDayChanges, registerRoutes } from './routes';
import { installSessionRecheck, type RecheckSeam } from './session-recheck';
import { openObservationDialog } from './ui/entry-dialog/entry-dialog';
import { setAccountStateReader, type ChipAccountState } from './ui/account-chip';
import { el } from './ui/dom';
import { buildFrame } from './ui/frame';
import { start } from './ui/router';
import { applyTheme } from './ui/theme';
import { showWelcomeNotice, welcomeAcknowledged } from './ui/welcome-notice';

/** What the account code supplies at start; without it the user is signed out and nothing merges. */
export interface AccountStartSeam extends RecheckSeam {
  state(): ChipAccountState;
}

export interface StartOptions {
  account?: AccountStartSeam;
  /** The cookie-consent step, run after the welcome notice is acknowledged. */
  showCookieConsent?: () => void;
}

async function readSettings(): Promise<Settings | undefined> {
  await settingsService.ensure();
  return settingsService.get();
}

/** An address without a route opens the screen the user chose to land on. */
function openDefaultView(settings: Settings | undefined): void {
  if (window.location.hash !== '' || settings?.defaultView !== 'calendar') return;
  history.replaceState(null, '', '#/calendar');
}

function addObservationForToday(): void {
  openObservationDialog({ date: todayKey() });
}

function showStorageFailure(app: HTMLElement, error: unknown): void {
  console.error(error);
  app.replaceChildren(
    el(
      'div',
      { class: 'empty-state', role: 'alert' },
      el('h2', {}, 'Vespane can’t open its storage'),
      el(
        'p',
        {},
        'Your chart is kept in this browser’s local database, which is not available right now. ',
        'Close other Vespane windows and reload; in a private window, open Vespane in a normal one.',
      ),
    ),
  );
}

export async function startApp(app: HTMLElement, options: StartOptions = {}): Promise<void> {
  const { account } = options;
  let settings: Settings | undefined;
  try {
    settings = await readSettings();
  } catch (error) {
    showStorageFailure(app, error);
    return;
  }
  applyTheme(settings?.theme ?? 'system');
  if (account) {
    setAccountStateReader(() => account.state());
    await account.checkAuth().catch((error: unknown) => console.error(error));
  }
  await cycleService.evaluateCycles().catch((error: unknown) => console.error(error));
  buildFrame(app, addObservationForToday);
  registerRoutes();
  redrawOnDayChanges();
  openDefaultView(settings);
  start();
  account?.updateAuthBanner();
  const consent = (): void => options.showCookieConsent?.();
  if (welcomeAcknowledged()) consent();
  else void showWelcomeNotice().then(consent);
  if (account?.isSignedIn()) await runMerge(account);
  if (account) {
    installMergeTriggers(account);
    installSessionRecheck(account);
  }
}
