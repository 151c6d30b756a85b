// The in-memory session: who is signed in, whether the service refused the last session check, and
// whether the last check could not reach the service.
// The state is replaced as a whole, so a reader sees either the old or the new session.

export interface AccountState {
  loggedIn: boolean;
  email?: string;
  firstName?: string;
  /** The service's user id, kept as it came and never interpreted. */
  userId?: unknown;
  emailVerified?: boolean;
}

let state: AccountState = { loggedIn: false };
let sessionExpired = false;

export function accountState(): AccountState {
  return state;
}

export function setAccountState(next: AccountState): void {
  state = next;
}

export function isSignedIn(): boolean {
  return state.loggedIn;
}

export function isSessionExpired(): boolean {
  return sessionExpired;
}

export function setSessionExpired(expired: boolean): void {
  sessionExpired = expired;
}

let serviceUnreachable = false;

/** True while the last session check got no answer from the service it could trust. */
export function isServiceUnreachable(): boolean {
  return serviceUnreachable;
}

export function setServiceUnreachable(unreachable: boolean): void {
  serviceUnreachable = unreachable;
}
