// Mends a session that has lost its account key, without a sign-out: the password and the
// account's salt make the key on the device, and a key that cannot open the service's copy is refused.
import { isPlainObject } from '../../core/plain-object';
import { bytesToBase64 } from '../../core/crypto/base64';
import { cryptoService } from './crypto-service';
import { callService, errorText, requestService } from './service-api';

export const passwordMismatchMessage = 'That password does not match this account';

async function accountSalt(): Promise<string> {
  const account = await requestService('GET', '/api/auth/me', 'Could not reach the service');
  const salt = account.encryptionSalt;
  if (typeof salt !== 'string' || salt === '') throw new Error('Could not reach the service');
  return salt;
}

/** The encrypted copy on the service, or undefined when it keeps none (or none encrypted). */
async function encryptedCopy(): Promise<string | undefined> {
  const answer = await callService('GET', '/api/sync/download');
  if (answer.status === 404) return undefined;
  if (!answer.ok || !isPlainObject(answer.body)) {
    throw new Error(errorText(answer, 'Could not read server data'));
  }
  const { e2e, encryptedData } = answer.body;
  return e2e === true && typeof encryptedData === 'string' ? encryptedData : undefined;
}

/**
 * Derives the key from the password and keeps it once it opens the service's copy; without a
 * copy there is nothing to check it against and it is kept as derived.
 */
export async function resumeSync(password: string): Promise<void> {
  const salt = await accountSalt();
  const raw = await cryptoService.deriveKeyBytes(password, salt);
  const copy = await encryptedCopy();
  if (copy !== undefined) {
    try {
      await cryptoService.decryptWithKey(copy, bytesToBase64(raw));
    } catch {
      throw new Error(passwordMismatchMessage);
    }
  }
  cryptoService.storeKeyBytes(raw);
}
