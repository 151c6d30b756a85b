// The text to show for a failure: an error's own message, written for the user where it is thrown,
// or the caller's fallback when the failure carries none.

export function userMessage(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
