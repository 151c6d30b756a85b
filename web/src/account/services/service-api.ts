// Requests to the service's `/api/` paths: same-origin, JSON bodies, the session travels as a
// cookie the client never touches. A request that cannot be sent rejects with the offline text.
import { isPlainObject } from '../../core/plain-object';

export interface ServiceAnswer {
  status: number;
  ok: boolean;
  /** The parsed JSON answer, or undefined when the answer is empty or not JSON. */
  body: unknown;
}

export interface RequestOptions {
  /** The JSON body; without it nothing is sent. */
  body?: unknown;
  /** Sends the JSON content type even without a body. */
  jsonType?: boolean;
}

/** An answer outside 200–299, carrying the text meant for the user. */
export class ServiceError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'ServiceError';
  }
}

/** The text of a request that never reached the service (offline, or the service is down). */
const offlineText = "You're offline. Try again when you're connected.";

/** `fetch`, with the browser's own transport failure ("Failed to fetch") told in words for her. */
export async function reachService(path: string, init: RequestInit): Promise<Response> {
  try {
    return await fetch(path, init);
  } catch {
    throw new Error(offlineText);
  }
}

async function readJson(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text());
  } catch {
    return undefined;
  }
}

export async function callService(
  method: string,
  path: string,
  options: RequestOptions = {},
): Promise<ServiceAnswer> {
  const withBody = options.body !== undefined;
  const init: RequestInit = { method, credentials: 'same-origin' };
  if (withBody || options.jsonType) init.headers = { 'Content-Type': 'application/json' };
  if (withBody) init.body = JSON.stringify(options.body);
  const response = await reachService(path, init);
  return { status: response.status, ok: response.ok, body: await readJson(response) };
}

/** The answer's own `error` text, or the fallback when it has none. */
export function errorText(answer: ServiceAnswer, fallback: string): string {
  const error = isPlainObject(answer.body) ? answer.body.error : undefined;
  return typeof error === 'string' && error !== '' ? error : fallback;
}

/** Sends the request and returns the answer's body; a failure status throws a `ServiceError`. */
export async function requestService(
  method: string,
  path: string,
  fallback: string,
  options: RequestOptions = {},
): Promise<Record<string, unknown>> {
  const answer = await callService(method, path, options);
  if (!answer.ok) throw new ServiceError(errorText(answer, fallback), answer.status);
  return isPlainObject(answer.body) ? answer.body : {};
}
