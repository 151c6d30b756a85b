// The account session on the service: session check, sign-in, registration, profile, e-mail
// verification, password reset, sign-out and deletion. Signing in also derives the account key.
import { isPlainObject } from '../../core/plain-object';
import { observationService, syncFailedMessage } from '../../core/store';
import { showToast } from '../../ui/toast';
import { forgetAccount, forgetExpectedSignIn, rememberAccount } from './account-hints';
import {
  accountState,
  isSessionExpired,
  setAccountState,
  setServiceUnreachable,
  setSessionExpired,
  type AccountState,
} from './account-state';
import { cryptoService } from './crypto-service';
import { callService, requestService } from './service-api';
import { markBackupRemovedByReset } from './sync-markers';
import { syncService } from './sync-service';

type Answer = Record<string, unknown>;

const text = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : undefined;

function signedIn(answer: Answer, withVerified = true): AccountState {
  const state: AccountState = { loggedIn: true, userId: answer.id };
  const email = text(answer.email);
  const firstName = text(answer.firstName);
  if (email !== undefined) state.email = email;
  if (firstName !== undefined) state.firstName = firstName;
  if (withVerified && typeof answer.emailVerified === 'boolean') {
    state.emailVerified = answer.emailVerified;
  }
  return state;
}

/** Takes the session the service opened: state, hints, and the key when the answer has a salt. */
async function openSession(answer: Answer, password: string, withVerified = true): Promise<void> {
  const state = signedIn(answer, withVerified);
  const salt = text(answer.encryptionSalt);
  if (salt) await cryptoService.deriveAndStoreKey(password, salt);
  setAccountState(state);
  rememberAccount(state.email, state.firstName);
}

function signOutLocally(): void {
  setAccountState({ loggedIn: false });
  cryptoService.clearKey();
}

/** The one answer that ends a session: the service refused the cookie. */
const refused = 401;

/**
 * Asks the service whether the session cookie is still accepted; never fails. Only a refusal
 * signs out: a fault of the service (5xx), a request that cannot be sent, or an answer that is
 * not the account (a proxy's error page, a captive portal) keeps the state and the key, and
 * marks the service unreachable so that the check runs again later.
 */
async function checkAuth(): Promise<AccountState> {
  const answer = await callService('GET', '/api/auth/me').catch(() => undefined);
  if (answer?.status === refused) {
    signOutLocally();
    setSessionExpired(true);
    setServiceUnreachable(false);
    return accountState();
  }
  const body = answer?.ok && isPlainObject(answer.body) ? answer.body : undefined;
  if (!body) {
    setSessionExpired(false);
    setServiceUnreachable(true);
    return accountState();
  }
  const state = signedIn(body);
  setAccountState(state);
  setSessionExpired(false);
  setServiceUnreachable(false);
  rememberAccount(state.email, state.firstName);
  return state;
}

async function login(email: string, password: string): Promise<void> {
  const answer = await requestService('POST', '/api/auth/login', 'Login failed', {
    body: { email, password },
  });
  await openSession(answer, password);
}

async function register(firstName: string, email: string, password: string): Promise<void> {
  const answer = await requestService('POST', '/api/auth/register', 'Registration failed', {
    body: { firstName, email, password },
  });
  await openSession(answer, password);
  try {
    await syncService.upload();
  } catch {
    showToast('Initial sync failed — your data is saved locally', 'error');
  }
}

async function updateName(firstName: string): Promise<void> {
  await requestService('PUT', '/api/auth/me', 'Update failed', { body: { firstName } });
  setAccountState({ ...accountState(), firstName });
}

async function verifyEmail(token: string): Promise<void> {
  await requestService('POST', '/api/auth/verify-email', 'Verification failed', {
    body: { token },
  });
  setAccountState({ ...accountState(), emailVerified: true });
}

async function resendVerification(): Promise<void> {
  await requestService('POST', '/api/auth/resend-verification', 'Failed to resend', {
    jsonType: true,
  });
}

async function forgotPassword(email: string): Promise<void> {
  await requestService('POST', '/api/auth/forgot-password', 'Request failed', { body: { email } });
}

/**
 * The reset drops the account's copy (nobody could read it under the new password). A device
 * that holds days puts its copy back at once; one without days says that the backup is gone.
 */
async function restoreCopyAfterReset(): Promise<void> {
  if ((await observationService.count()) === 0) {
    markBackupRemovedByReset();
    return;
  }
  try {
    await syncService.upload();
  } catch {
    showToast(syncFailedMessage, 'error');
  }
}

async function resetPassword(token: string, password: string): Promise<void> {
  const answer = await requestService('POST', '/api/auth/reset-password', 'Reset failed', {
    body: { token, password },
  });
  if (answer.id === undefined) return;
  await openSession(answer, password, false);
  await restoreCopyAfterReset();
}

/** Ends the session; the device signs out even when the request cannot be sent. */
async function logout(): Promise<void> {
  // The answer is not examined: the session ends on this device whatever the service says.
  await callService('POST', '/api/auth/logout').catch(() => undefined);
  signOutLocally();
  forgetExpectedSignIn();
}

async function deleteAccount(password: string): Promise<void> {
  await requestService('DELETE', '/api/auth/me', 'Account deletion failed', {
    body: { password },
  });
  signOutLocally();
  forgetAccount();
}

export const authService = {
  get state(): AccountState {
    return accountState();
  },
  get sessionExpired(): boolean {
    return isSessionExpired();
  },
  checkAuth,
  login,
  register,
  updateName,
  verifyEmail,
  resendVerification,
  forgotPassword,
  resetPassword,
  logout,
  deleteAccount,
};
