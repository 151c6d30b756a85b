import { describe, expect, it } from 'vitest';
import { counted } from './counted';

describe('counted', () => {
  it.each([
    [0, 'cycle', undefined, '0 cycles'],
    [1, 'cycle', undefined, '1 cycle'],
    [2, 'day', undefined, '2 days'],
    [1, 'entry', 'entries', '1 entry'],
    [1000, 'entry', 'entries', '1,000 entries'],
  ])('%i %s', (count, singular, plural, expected) => {
    expect(counted(count, singular, plural)).toBe(expected);
  });
});
