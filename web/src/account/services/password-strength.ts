// Rates a new password with the zxcvbn-ts estimator. The password is what her encryption key is
// derived from, so only the forms that set one load the estimator and its word lists, on first use.
import type { ZxcvbnFactory } from '@zxcvbn-ts/core';

/** Fewer estimated guesses than this, and a stolen copy of her data falls to an offline guesser. */
export const minimumGuesses = 1e10;

export interface PasswordRating {
  strong: boolean;
  /** The estimator's warning and suggestions, or an empty text for a strong password. */
  advice: string;
}

let estimator: Promise<ZxcvbnFactory> | null = null;

async function loadEstimator(): Promise<ZxcvbnFactory> {
  const [core, common, english] = await Promise.all([
    import('@zxcvbn-ts/core'),
    import('@zxcvbn-ts/language-common'),
    import('@zxcvbn-ts/language-en'),
  ]);
  return new core.ZxcvbnFactory({
    dictionary: { ...common.dictionary, ...english.dictionary },
    graphs: common.adjacencyGraphs,
    translations: english.translations,
  });
}

function estimatorOnce(): Promise<ZxcvbnFactory> {
  estimator ??= loadEstimator().catch((error: unknown) => {
    estimator = null;
    throw error;
  });
  return estimator;
}

/** Starts loading the estimator so that the first rating as she types comes quickly. */
export function preparePasswordCheck(): void {
  estimatorOnce().catch(() => undefined); // a failed load is reported by the next rating
}

/**
 * Rates `password`; `personal` holds what she entered elsewhere in the form (name, e-mail),
 * which a guesser would try first.
 */
export async function ratePassword(password: string, personal: string[]): Promise<PasswordRating> {
  const zxcvbn = await estimatorOnce();
  const result = zxcvbn.check(password, personal.filter(Boolean));
  if (result.guesses >= minimumGuesses) return { strong: true, advice: '' };
  const { warning, suggestions } = result.feedback;
  const advice = [warning, ...suggestions].filter(Boolean).join(' ');
  return { strong: false, advice: advice || 'Add more words that are less common.' };
}
