// End-to-end encryption: the account key (PBKDF2 from the password and the account's salt, kept
// in local storage), random share keys, and AES-256-GCM written as "iv:tag:ciphertext" in Base64.
import { base64ToBytes, bytesToBase64 } from '../../core/base64';

const keyStorage = 'e2eKey';
const iterations = 600_000;
const ivLength = 12;
const tagLength = 16;
export const noKeyMessage = 'No encryption key available';

let memoryKey: CryptoKey | undefined;

function importAesKey(raw: Uint8Array<ArrayBuffer>): Promise<CryptoKey> {
  if (raw.length !== 32) return Promise.reject(new Error('An AES-256 key has 32 bytes'));
  return crypto.subtle.importKey('raw', raw, 'AES-GCM', false, ['encrypt', 'decrypt']);
}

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

async function encryptUnder(text: string, key: CryptoKey): Promise<string> {
  const iv = crypto.getRandomValues(new Uint8Array(ivLength));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(text)),
  );
  const cut = sealed.length - tagLength;
  return [iv, sealed.subarray(cut), sealed.subarray(0, cut)].map(bytesToBase64).join(':');
}

async function decryptUnder(blob: string, key: CryptoKey): Promise<string> {
  const fields = blob.split(':');
  if (fields.length !== 3) throw new Error('Invalid encrypted data format');
  let iv, tag, ciphertext;
  try {
    [iv, tag, ciphertext] = fields.map(base64ToBytes);
  } catch {
    throw new Error('Invalid encrypted data format');
  }
  const sealed = new Uint8Array(ciphertext.length + tag.length);
  sealed.set(ciphertext);
  sealed.set(tag, ciphertext.length);
  let plain: ArrayBuffer;
  try {
    plain = await crypto.subtle.decrypt({ name: 'AES-GCM', iv }, key, sealed);
  } catch {
    throw new DOMException(
      'The encrypted data could not be decrypted: wrong key or altered data',
      'OperationError',
    );
  }
  return new TextDecoder('utf-8', { fatal: true }).decode(plain);
}

async function requireKey(): Promise<CryptoKey> {
  const key = await getKey();
  if (!key) throw new Error(noKeyMessage);
  return key;
}

async function rawKey(base64Key: string): Promise<CryptoKey> {
  try {
    return await importAesKey(base64ToBytes(base64Key));
  } catch {
    throw new Error(noKeyMessage);
  }
}

export const cryptoService = {
  deriveAndStoreKey,
  getKey,
  clearKey,
  hasKey,
  encrypt: async (text: string): Promise<string> => encryptUnder(text, await requireKey()),
  decrypt: async (blob: string): Promise<string> => decryptUnder(blob, await requireKey()),
  generateShareKey: (): string => bytesToBase64(crypto.getRandomValues(new Uint8Array(32))),
  encryptWithKey: async (text: string, key: string): Promise<string> =>
    encryptUnder(text, await rawKey(key)),
  decryptWithKey: async (blob: string, key: string): Promise<string> =>
    decryptUnder(blob, await rawKey(key)),
};
