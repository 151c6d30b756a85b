// Hints about the account kept in local storage across restarts and sign-outs: whether a session
// is expected, and the last account's e-mail and first name.

const expectedKey = 'authExpected';
const emailKey = 'lastAccountEmail';
const nameKey = 'lastAccountName';

export interface LastAccount {
  email?: string;
  firstName?: string;
}

export function signInExpected(): boolean {
  return localStorage.getItem(expectedKey) === '1';
}

export function lastAccount(): LastAccount {
  return {
    email: localStorage.getItem(emailKey) || undefined,
    firstName: localStorage.getItem(nameKey) || undefined,
  };
}

/** Written on every confirmed session; empty texts leave the stored ones alone. */
export function rememberAccount(email: string | undefined, firstName: string | undefined): void {
  localStorage.setItem(expectedKey, '1');
  if (email) localStorage.setItem(emailKey, email);
  if (firstName) localStorage.setItem(nameKey, firstName);
}

export function forgetExpectedSignIn(): void {
  localStorage.removeItem(expectedKey);
}

export function forgetAccount(): void {
  for (const key of [expectedKey, emailKey, nameKey]) localStorage.removeItem(key);
}
