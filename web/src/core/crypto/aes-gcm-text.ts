// AES-256-GCM over text, written as "iv:tag:ciphertext" in Base64: the sealed form of the sync copy
// and of a share copy. Needs only Web Crypto, so the share viewer opens copies without the account.
import { base64ToBytes, bytesToBase64 } from './base64';
import { NoKeyError } from './no-key-error';

const ivLength = 12;
const tagLength = 16;

export function importAesKey(raw: Uint8Array<ArrayBuffer>): Promise<CryptoKey> {
  if (raw.length !== 32) return Promise.reject(new Error('An AES-256 key has 32 bytes'));
  return crypto.subtle.importKey('raw', raw, 'AES-GCM', false, ['encrypt', 'decrypt']);
}

export async function encryptUnder(text: string, key: CryptoKey): Promise<string> {
  const iv = crypto.getRandomValues(new Uint8Array(ivLength));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, key, new TextEncoder().encode(text)),
  );
  const cut = sealed.length - tagLength;
  return [iv, sealed.subarray(cut), sealed.subarray(0, cut)].map(bytesToBase64).join(':');
}

export async function decryptUnder(blob: string, key: CryptoKey): Promise<string> {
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

/** A key given as Base64 (a share key); one that does not load fails with `NoKeyError`. */
async function rawKey(base64Key: string): Promise<CryptoKey> {
  try {
    return await importAesKey(base64ToBytes(base64Key));
  } catch {
    throw new NoKeyError();
  }
}

/** A new random 256-bit key in Base64. */
export function generateKey(): string {
  return bytesToBase64(crypto.getRandomValues(new Uint8Array(32)));
}

export async function encryptWithKey(text: string, base64Key: string): Promise<string> {
  return encryptUnder(text, await rawKey(base64Key));
}

export async function decryptWithKey(blob: string, base64Key: string): Promise<string> {
  return decryptUnder(blob, await rawKey(base64Key));
}
