// End-to-end encryption: the account key (PBKDF2 from the password and the account's salt, kept
// in local storage), random share keys, and the sealed text of core/crypto under either.
import {
  decryptUnder,
  decryptWithKey,
  encryptUnder,
  encryptWithKey,
  generateKey,
  importAesKey,
} from '../../core/crypto/aes-gcm-text';
import { base64ToBytes, bytesToBase64 } from '../../core/crypto/base64';
import { NoKeyError } from '../../core/crypto/no-key-error';

const keyStorage = 'e2eKey';
const iterations = 600_000;

let memoryKey: CryptoKey | undefined;

/** Derives the account key from the password exactly as typed and the service's Base64 salt, and keeps it. */
async function deriveAndStoreKey(password: string, salt: string): Promise<void> {
  const material = await crypto.subtle.importKey(
    'raw',
    new TextEncoder().encode(password),
    'PBKDF2',
    false,
    ['deriveBits'],
  );
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: base64ToBytes(salt), iterations },
    material,
    256,
  );
  const raw = new Uint8Array(bits);
  memoryKey = await importAesKey(raw);
  localStorage.setItem(keyStorage, bytesToBase64(raw));
}

/** The account key, loaded from storage on first use; a stored value that does not load is removed. */
async function getKey(): Promise<CryptoKey | undefined> {
  if (memoryKey) return memoryKey;
  const stored = localStorage.getItem(keyStorage);
  if (stored === null) return undefined;
  try {
    memoryKey = await importAesKey(base64ToBytes(stored));
    return memoryKey;
  } catch {
    localStorage.removeItem(keyStorage);
    return undefined;
  }
}

function clearKey(): void {
  memoryKey = undefined;
  localStorage.removeItem(keyStorage);
}

function hasKey(): boolean {
  return memoryKey !== undefined || localStorage.getItem(keyStorage) !== null;
}

async function requireKey(): Promise<CryptoKey> {
  const key = await getKey();
  if (!key) throw new NoKeyError();
  return key;
}

export const cryptoService = {
  deriveAndStoreKey,
  getKey,
  clearKey,
  hasKey,
  encrypt: async (text: string): Promise<string> => encryptUnder(text, await requireKey()),
  decrypt: async (blob: string): Promise<string> => decryptUnder(blob, await requireKey()),
  generateShareKey: generateKey,
  encryptWithKey,
  decryptWithKey,
};
