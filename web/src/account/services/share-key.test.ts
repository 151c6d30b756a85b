// Which share key wins between the device and the account's copy, and reading it from the copy.
import { describe, expect, it } from 'vitest';
import { readShareState, shareWinner, type ShareState } from './share-key';

const earlier = '2025-03-01T10:00:00.000Z';
const later = '2025-03-02T10:00:00.000Z';

describe('shareWinner', () => {
  it.each<[string, ShareState | undefined, ShareState | undefined, 'mine' | 'theirs' | undefined]>([
    ['neither side has a key', undefined, undefined, undefined],
    [
      'both hold the same decision',
      { key: 'a', changedAt: earlier },
      { key: 'a', changedAt: earlier },
      undefined,
    ],
    ['the copy lacks it', { key: 'a', changedAt: earlier }, undefined, 'mine'],
    ['only the copy has one', undefined, { key: 'a', changedAt: earlier }, 'theirs'],
    [
      'a later key in the copy',
      { key: 'a', changedAt: earlier },
      { key: 'b', changedAt: later },
      'theirs',
    ],
    [
      'a later revocation in the copy',
      { key: 'a', changedAt: earlier },
      { changedAt: later },
      'theirs',
    ],
    ['a later revocation here', { changedAt: later }, { key: 'a', changedAt: earlier }, 'mine'],
    [
      'a key kept from before times travelled',
      { key: 'a', changedAt: '' },
      { key: 'b', changedAt: earlier },
      'theirs',
    ],
    [
      'equal times keep this device’s',
      { key: 'a', changedAt: earlier },
      { key: 'b', changedAt: earlier },
      'mine',
    ],
  ])('%s', (_, mine, theirs, winner) => {
    expect(shareWinner(mine, theirs)).toBe(winner);
  });
});

describe('readShareState', () => {
  it.each<[unknown, ShareState | undefined]>([
    [undefined, undefined],
    ['key', undefined],
    [{ key: 'a' }, undefined],
    [{ key: 7, changedAt: earlier }, undefined],
    [
      { key: 'a', changedAt: earlier },
      { key: 'a', changedAt: earlier },
    ],
    [{ changedAt: later }, { changedAt: later }],
  ])('%j reads as %j', (value, state) => {
    expect(readShareState(value)).toEqual(state);
  });
});
