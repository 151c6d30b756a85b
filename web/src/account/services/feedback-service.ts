// Sends a message to the maker through the service; works with or without an account.
import { reachService } from './service-api';

export interface FeedbackRequest {
  message: string;
  name?: string;
  email?: string;
}

async function errorOf(response: Response): Promise<string | undefined> {
  try {
    const body: unknown = await response.json();
    if (
      typeof body === 'object' &&
      body !== null &&
      'error' in body &&
      typeof body.error === 'string'
    )
      return body.error;
  } catch {
    // Not JSON: the fixed text below stands in.
  }
  return undefined;
}

/** POSTs the request; a refusal fails with the service's error text, or "Feedback send failed". */
async function send(request: FeedbackRequest): Promise<void> {
  const response = await reachService('/api/feedback', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    credentials: 'same-origin',
    body: JSON.stringify(request),
  });
  if (response.ok) return;
  throw new Error((await errorOf(response)) ?? 'Feedback send failed');
}

export const feedbackService = { send };
