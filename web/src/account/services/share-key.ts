// The share key of the practitioner's link: made at the first link, kept in local storage and in
// the account's encrypted copy (so every device of the account refreshes the link), and removed on
// every device when the link is revoked. It reaches the practitioner only in the link's fragment.
import { isPlainObject } from '../../core/plain-object';
import { cryptoService } from './crypto-service';

const storageKey = 'shareKey';
const changedKey = 'shareKeyChangedAt';

/**
 * The share key as the copy carries it: the key, or none after a revocation, and when that was
 * decided; the later decision wins on every device.
 */
export interface ShareState {
  key?: string;
  changedAt: string;
}

export function getShareKey(): string | undefined {
  return localStorage.getItem(storageKey) || undefined;
}

function setShareKey(key: string | undefined, changedAt: string): void {
  if (key) localStorage.setItem(storageKey, key);
  else localStorage.removeItem(storageKey);
  localStorage.setItem(changedKey, changedAt);
}

/** The stored key; when there is none, a new one is made and stored. */
export function ensureShareKey(): string {
  return getShareKey() ?? replaceShareKey();
}

/** Makes and stores a new key in place of any stored one. */
export function replaceShareKey(): string {
  const made = cryptoService.generateShareKey();
  setShareKey(made, new Date().toISOString());
  return made;
}

/** Removes the key, remembering when, so the removal reaches the other devices too. */
export function clearShareKey(): void {
  setShareKey(undefined, new Date().toISOString());
}

/** The link that opens: the service's url, "#" and the key; undefined without a key. */
export function withKey(url: string): string | undefined {
  const key = getShareKey();
  return key ? `${url}#${key}` : undefined;
}

/**
 * This device's share state for the copy; a key kept from before the state travelled counts as
 * decided at no particular time, so any decision in the copy wins over it.
 */
export function localShareState(): ShareState | undefined {
  const key = getShareKey();
  const changedAt = localStorage.getItem(changedKey) ?? '';
  if (!key && !changedAt) return undefined;
  return key ? { key, changedAt } : { changedAt };
}

/** The copy's share state, or undefined when it carries none or one that is not well formed. */
export function readShareState(value: unknown): ShareState | undefined {
  if (!isPlainObject(value) || typeof value.changedAt !== 'string') return undefined;
  if (value.key === undefined) return { changedAt: value.changedAt };
  return typeof value.key === 'string' ? { key: value.key, changedAt: value.changedAt } : undefined;
}

/**
 * Which side's share state wins: the copy's when it is later, this device's when the copy lacks it
 * or holds an older one, nothing when they agree.
 */
export function shareWinner(
  mine: ShareState | undefined,
  theirs: ShareState | undefined,
): 'mine' | 'theirs' | undefined {
  if (mine?.key === theirs?.key && mine?.changedAt === theirs?.changedAt) return undefined;
  if (!theirs) return 'mine';
  if (!mine || theirs.changedAt > mine.changedAt) return 'theirs';
  return 'mine';
}

/** Takes the copy's share state on this device. */
export function adoptShareState(state: ShareState): void {
  setShareKey(state.key, state.changedAt);
}
