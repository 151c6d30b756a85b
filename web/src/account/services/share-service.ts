// The practitioner's share link on the service: its status, generation and revocation. The service
// holds the link's token and the encrypted share copy; the key travels only inside the account's
// encrypted copy and in the link.
import { isPlainObject } from '../../core/plain-object';
import { callService, type ServiceAnswer } from './service-api';
import { clearShareKey, ensureShareKey, getShareKey, replaceShareKey, withKey } from './share-key';
import { upload } from './sync-upload';

export interface ShareStatus {
  active: boolean;
  url?: string;
  expiresAt?: string;
}

export interface GeneratedLink extends ShareStatus {
  /** The service's url, "#" and the share key. */
  fullUrl: string;
}

const statusFailed = 'Failed to check share status';
const generateFailed = 'Failed to generate share link';
const revokeFailed = 'Failed to revoke share link';

/** A successful answer's body; these calls show their fixed text rather than the service's. */
async function answerOf(method: string, path: string, failure: string): Promise<ServiceAnswer> {
  let answer: ServiceAnswer;
  try {
    answer = await callService(method, path);
  } catch {
    throw new Error(failure);
  }
  if (!answer.ok) throw new Error(failure);
  return answer;
}

function readStatus(body: unknown): ShareStatus {
  const record = isPlainObject(body) ? body : {};
  const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);
  return {
    active: record.active === true,
    url: text(record.url),
    expiresAt: text(record.expiresAt),
  };
}

async function getStatus(): Promise<ShareStatus> {
  return readStatus((await answerOf('GET', '/api/share/status', statusFailed)).body);
}

/**
 * Makes sure the service holds the share copy under this device's key before it makes the link:
 * when that upload fails no link is made, so she never hands out a link that cannot open.
 */
async function generate(key = ensureShareKey()): Promise<GeneratedLink> {
  try {
    await upload();
  } catch {
    throw new Error(generateFailed);
  }
  const status = readStatus((await answerOf('POST', '/api/share/generate', generateFailed)).body);
  if (!status.url) throw new Error(generateFailed);
  return { ...status, active: true, fullUrl: `${status.url}#${key}` };
}

/** A new link under a new key, for a device that lacks the current link's key; the old link ends. */
function regenerate(): Promise<GeneratedLink> {
  return generate(replaceShareKey());
}

/** Ends the link and removes its key here and, through the copy, on the other devices. */
async function revoke(): Promise<void> {
  await answerOf('DELETE', '/api/share/revoke', revokeFailed);
  clearShareKey();
  // A failed upload is retried, and the next merge sends the removal anyway: nothing to tell her.
  upload().catch(() => undefined);
}

export const shareService = {
  getShareKey,
  ensureShareKey,
  clearShareKey,
  withKey,
  getStatus,
  generate: () => generate(),
  regenerate,
  revoke,
};
