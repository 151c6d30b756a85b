// Fetches the share copy by token and opens it with the link's key; every way this can fail ends
// in one of the viewer's messages.
import type { SharePayload } from '../core/share-payload';
import { decryptWithKey } from '../core/crypto/aes-gcm-text';
import { isPlainObject } from '../core/plain-object';
import { parseSharePayload } from './share-payload';
import type { ShareLink } from './share-link';

export interface ViewerMessage {
  title: string;
  text: string;
}

export type SharedChartLoad =
  { payload: SharePayload; updatedAt: string | undefined } | { message: ViewerMessage };

export const viewerMessages = {
  invalidLink: { title: 'Invalid Link', text: 'This share link is not valid.' },
  missingKey: {
    title: 'Incomplete Link',
    text: 'This link is missing its decryption key. Please ask for a fresh share link.',
  },
  revoked: { title: 'Not Available', text: 'This share link is invalid or has been revoked.' },
  noSharedData: {
    title: 'Not Available',
    text: 'No shared data yet. Ask the user to sync, then request a fresh link.',
  },
  undecryptable: {
    title: 'Link No Longer Valid',
    text: 'This share link could not be decrypted. Please ask for a new one.',
  },
  failed: { title: 'Error', text: 'Failed to load the shared chart. Please try again later.' },
} satisfies Record<string, ViewerMessage>;

async function readJson(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text());
  } catch {
    return undefined;
  }
}

/** "Not Available" with the service's own `error` text when it gave one. */
function refusal(body: unknown): ViewerMessage {
  const error = isPlainObject(body) ? body.error : undefined;
  if (typeof error === 'string' && error !== '') return { title: 'Not Available', text: error };
  return viewerMessages.revoked;
}

async function openCopy(link: ShareLink, fetchCopy: typeof fetch): Promise<SharedChartLoad> {
  // The token is sent as one encoded segment, so no link can point the request anywhere else.
  const response = await fetchCopy(`/api/share/view/${encodeURIComponent(link.token)}`, {
    credentials: 'omit',
  });
  if (!response.ok) return { message: refusal(await readJson(response)) };
  const body = JSON.parse(await response.text()) as unknown;
  if (!isPlainObject(body)) throw new Error('Unreadable answer');
  if (typeof body.shareData !== 'string' || body.shareData === '') {
    return { message: viewerMessages.noSharedData };
  }
  let plaintext: string;
  try {
    plaintext = await decryptWithKey(body.shareData, link.key);
  } catch {
    return { message: viewerMessages.undecryptable };
  }
  const updatedAt = typeof body.updatedAt === 'string' ? body.updatedAt : undefined;
  return { payload: parseSharePayload(plaintext), updatedAt };
}

/** The payload behind a link, or the message to show instead. */
export async function loadSharedChart(
  link: ShareLink,
  fetchCopy: typeof fetch = fetch,
): Promise<SharedChartLoad> {
  if (link.token === '') return { message: viewerMessages.invalidLink };
  if (link.key === '') return { message: viewerMessages.missingKey };
  try {
    return await openCopy(link, fetchCopy);
  } catch {
    return { message: viewerMessages.failed };
  }
}
