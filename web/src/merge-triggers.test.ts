// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { mergeWhenOnline, runMerge, visibilityGate } from './merge-triggers';

describe('visibilityGate', () => {
  it('lets the first return through, then one per 30 s', () => {
    let now = 1_000;
    const gate = visibilityGate(() => now);
    const results = [0, 10_000, 29_999, 31_000, 40_000, 61_000].map((step) => {
      now = 1_000 + step;
      return gate();
    });
    expect(results).toEqual([true, false, false, true, false, true]);
  });
});

describe('runMerge', () => {
  const seam = (pulled: number | Error, signedIn = true) => ({
    isSignedIn: () => signedIn,
    mergeWithServer: vi.fn(() =>
      pulled instanceof Error ? Promise.reject(pulled) : Promise.resolve({ pulled }),
    ),
    flushPending: () => Promise.resolve(),
  });

  it.each([
    [3, true],
    [0, true],
    [new Error('offline'), true],
    [5, false],
  ])(
    'with pulled %s and signed in %s merges only when signed in and never changes the route',
    async (pulled, signedIn) => {
      const listener = vi.fn();
      window.addEventListener('hashchange', listener);
      const account = seam(pulled, signedIn);
      await runMerge(account);
      window.removeEventListener('hashchange', listener);
      expect(listener).not.toHaveBeenCalled();
      expect(account.mergeWithServer).toHaveBeenCalledTimes(signedIn ? 1 : 0);
    },
  );
});

describe('mergeWhenOnline', () => {
  it.each([
    ['signed in', true, 1],
    ['signed out, or not yet confirmed after a start without the network', false, 0],
  ])('%s: merges %i times', async (_, signedIn, merges) => {
    const seam = {
      isSignedIn: () => signedIn,
      mergeWithServer: vi.fn(() => Promise.resolve({ pulled: 0 })),
      flushPending: vi.fn(() => Promise.resolve()),
    };
    await mergeWhenOnline(seam);
    expect(seam.mergeWithServer).toHaveBeenCalledTimes(merges);
    expect(seam.flushPending).toHaveBeenCalledTimes(merges);
  });
});
