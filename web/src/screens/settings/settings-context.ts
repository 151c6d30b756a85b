// What every card of the Settings screen is built from, and the account side's seam into the screen.
import type { Settings } from '../../core';
import type { ChartRenderer } from '../../files/chart-image';

export interface SettingsContext {
  /** The settings record as read at the start of this render. */
  settings: Settings;
  signedIn: boolean;
  /** False once a newer render of the screen has started; a card gives up after a wait then. */
  isCurrent(): boolean;
  /** Draws the whole screen again. */
  rerender(): void;
  /** Draws the chart, for the chart picture. */
  renderChart: ChartRenderer;
}

/** Builds one card; null leaves it out of this render. */
export type SettingsCard = (
  context: SettingsContext,
) => HTMLElement | null | Promise<HTMLElement | null>;

/** What the account side supplies to the screen; until it is connected the user is signed out. */
export interface SettingsAccount {
  /** Asks the service whether a session exists and updates the account state. */
  checkAuth(): Promise<unknown>;
  isSignedIn(): boolean;
  /** Shows or removes the signed-out reminder under the header. */
  updateAuthBanner(): void;
  /** The signed-in user's first name and e-mail, to fill in the feedback form. */
  profile(): { firstName?: string; email?: string };
  /** The cards before Data Management (the account, sharing with a practitioner). */
  leadingCards(context: SettingsContext): Promise<HTMLElement[]>;
  /** The buttons that move the chart to and from the service, first in Data Management. */
  syncButtons(context: SettingsContext): HTMLElement[];
}

const signedOut: SettingsAccount = {
  checkAuth: () => Promise.resolve(),
  isSignedIn: () => false,
  updateAuthBanner: () => undefined,
  profile: () => ({}),
  leadingCards: () => Promise.resolve([]),
  syncButtons: () => [],
};

let account: SettingsAccount = signedOut;

/** Connects the account side; called once at start-up. */
export function connectSettingsAccount(connected: SettingsAccount): void {
  account = connected;
}

export function settingsAccount(): SettingsAccount {
  return account;
}
