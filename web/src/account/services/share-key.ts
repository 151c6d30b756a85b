// The share key of this device's practitioner link: made at the first link, kept in local storage
// until the link is revoked from this device; it travels only in the link's fragment.
import { cryptoService } from './crypto-service';

const storageKey = 'shareKey';

export function getShareKey(): string | undefined {
  return localStorage.getItem(storageKey) || undefined;
}

/** The stored key; when there is none, a new one is made and stored. */
export function ensureShareKey(): string {
  const stored = getShareKey();
  if (stored) return stored;
  const made = cryptoService.generateShareKey();
  localStorage.setItem(storageKey, made);
  return made;
}

export function clearShareKey(): void {
  localStorage.removeItem(storageKey);
}

/** The link that opens: the service's url, "#" and the key; undefined without a key. */
export function withKey(url: string): string | undefined {
  const key = getShareKey();
  return key ? `${url}#${key}` : undefined;
}
