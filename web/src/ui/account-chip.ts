// The header's account chip: the signed-in address with a green dot, hidden when signed out.
import { el } from './dom';

export interface ChipAccountState {
  loggedIn: boolean;
  email?: string | null;
}

let readAccountState: () => ChipAccountState = () => ({ loggedIn: false });

/** Tells the chip where the account state lives; the account code installs its reader at start-up. */
export function setAccountStateReader(reader: () => ChipAccountState): void {
  readAccountState = reader;
}

/** The account state as the account code reports it (signed out until it is connected). */
export function accountState(): ChipAccountState {
  return readAccountState();
}

/** Brings the header's account chip up to date with the current account state. */
export function refreshAccountChip(): void {
  const chip = document.querySelector<HTMLButtonElement>('.header-account');
  if (!chip) return;
  const { loggedIn, email } = readAccountState();
  if (!loggedIn || !email) {
    chip.hidden = true;
    chip.replaceChildren();
    chip.removeAttribute('title');
    chip.removeAttribute('aria-label');
    return;
  }
  chip.hidden = false;
  chip.title = `Signed in as ${email}`;
  chip.setAttribute('aria-label', `Signed in as ${email}. Open account settings.`);
  chip.replaceChildren(
    el('span', { class: 'header-account-dot', 'aria-hidden': 'true' }),
    el('span', { class: 'header-account-email' }, email),
  );
}
