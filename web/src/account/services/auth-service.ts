// The account session on the service: session check, sign-in, registration, profile, e-mail
// verification, password reset, sign-out and deletion. Signing in also derives the account key.
import { isPlainObject } from '../../core/plain-object';
import { showToast } from '../../ui/toast';
import { forgetAccount, forgetExpectedSignIn, rememberAccount } from './account-hints';
import {
  accountState,
  isSessionExpired,
  setAccountState,
  setSessionExpired,
  type AccountState,
} from './account-state';
import { cryptoService } from './crypto-service';
import { callService, requestService } from './service-api';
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

/** Asks the service whether the session cookie is still accepted; never fails. */
async function checkAuth(): Promise<AccountState> {
  const answer = await callService('GET', '/api/auth/me').catch(() => undefined);
  // A success without a JSON object did not come from the service (a static host's fallback
  // page, a captive portal): it counts as not reaching it.
  const body = answer?.ok && isPlainObject(answer.body) ? answer.body : undefined;
  if (!answer || (answer.ok && !body)) {
    // Offline or unreachable: signed out for this run, key and hints kept, no notice.
    setAccountState({ loggedIn: false });
    setSessionExpired(false);
    return accountState();
  }
  if (!body) {
    signOutLocally();
    setSessionExpired(true);
    return accountState();
  }
  const state = signedIn(body);
  setAccountState(state);
  setSessionExpired(false);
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

async function resetPassword(token: string, password: string): Promise<void> {
  const answer = await requestService('POST', '/api/auth/reset-password', 'Reset failed', {
    body: { token, password },
  });
  if (answer.id !== undefined) await openSession(answer, password, false);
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
