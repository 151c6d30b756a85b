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

/**
 * The stored key is the one truth for every window of the profile: another window may replace
 * it (a password reset) or remove it (a sign-out) at any moment, so each use reads the stored
 * text and memory only keeps the key loaded from that exact text.
 */
let loaded: { stored: string; key: CryptoKey } | undefined;

/** Derives a key from the password exactly as typed and the service's Base64 salt, without keeping it. */
async function deriveKeyBytes(password: string, salt: string): Promise<Uint8Array> {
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
  return new Uint8Array(bits);
}

/** Derives the account key and keeps it for every window of the profile. */
async function deriveAndStoreKey(password: string, salt: string): Promise<void> {
  storeKeyBytes(await deriveKeyBytes(password, salt));
}

function storeKeyBytes(raw: Uint8Array): void {
  localStorage.setItem(keyStorage, bytesToBase64(raw));
}

/** The account key stored now; a stored value that does not load is removed. */
async function getKey(): Promise<CryptoKey | undefined> {
  const stored = localStorage.getItem(keyStorage);
  if (stored === null) return undefined;
  if (loaded?.stored === stored) return loaded.key;
  try {
    const key = await importAesKey(base64ToBytes(stored));
    loaded = { stored, key };
    return key;
  } catch {
    if (localStorage.getItem(keyStorage) === stored) localStorage.removeItem(keyStorage);
    return undefined;
  }
}

function clearKey(): void {
  loaded = undefined;
  localStorage.removeItem(keyStorage);
}

function hasKey(): boolean {
  return localStorage.getItem(keyStorage) !== null;
}

/** Calls `listener` when another window stores or removes the account key. */
function onKeyChangedElsewhere(listener: () => void): void {
  window.addEventListener('storage', (event) => {
    if (event.key === keyStorage || event.key === null) listener();
  });
}

async function requireKey(): Promise<CryptoKey> {
  const key = await getKey();
  if (!key) throw new NoKeyError();
  return key;
}

export const cryptoService = {
  deriveKeyBytes,
  deriveAndStoreKey,
  storeKeyBytes,
  onKeyChangedElsewhere,
  getKey,
  clearKey,
  hasKey,
  encrypt: async (text: string): Promise<string> => encryptUnder(text, await requireKey()),
  decrypt: async (blob: string): Promise<string> => decryptUnder(blob, await requireKey()),
  generateShareKey: generateKey,
  encryptWithKey,
  decryptWithKey,
};
