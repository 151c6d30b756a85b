// The strength check that guards a new password, run with the real estimator and word lists.
import { describe, expect, it } from 'vitest';
import { ratePassword } from './password-strength';

describe('ratePassword', () => {
  it.each([
    ['password', 'This is a heavily used password.'],
    ['12345678', 'This is a heavily used password.'],
    ['        ', 'Repeated characters like "aaa" are easy to guess.'],
    ['a new password', 'Add more words that are less common.'],
  ])('refuses %j with the estimator’s advice', async (password, advice) => {
    const rating = await ratePassword(password, []);
    expect(rating.strong).toBe(false);
    expect(rating.advice).toContain(advice);
  });

  it('accepts a long uncommon passphrase without advice', async () => {
    expect(await ratePassword('violet harbour kettle 93', [])).toEqual({
      strong: true,
      advice: '',
    });
  });

  it('counts her own name and e-mail address as guessable', async () => {
    const strangerGuess = await ratePassword('annabellerose@example.org', []);
    const ownGuess = await ratePassword('annabellerose@example.org', [
      'Annabelle',
      'annabellerose@example.org',
    ]);
    expect(strangerGuess.strong).toBe(true);
    expect(ownGuess.strong).toBe(false);
  });
});
