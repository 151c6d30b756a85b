import { describe, expect, it } from 'vitest';
import { isMucusCode, isPeakTypeMucus } from './mucus';

describe('isMucusCode', () => {
  it.each([
    [undefined, false],
    ['', false],
    ['0', false],
    ['2', false],
    ['2W', false],
    ['4', false],
    ['6', true],
    ['8', true],
    ['10', true],
    ['10DL', true],
    ['10SL', true],
    ['10WL', true],
    ['12X', true],
  ])('%j -> %s', (code, expected) => {
    expect(isMucusCode(code)).toBe(expected);
  });
});

describe('isPeakTypeMucus', () => {
  it.each<[string | undefined, string[] | undefined, boolean]>([
    ['8', ['C'], false],
    ['8', ['K'], true],
    ['10DL', undefined, true],
    ['10', [], true],
    [undefined, ['K'], false],
    ['', ['L'], false],
    ['4', ['L'], true],
    ['0', ['K'], true],
    ['2W', ['C', 'P'], false],
    ['6', ['G', 'Y'], false],
    ['X', ['K'], false],
  ])('stretch %j with %j -> %s', (stretch, characteristics, expected) => {
    expect(isPeakTypeMucus(stretch, characteristics)).toBe(expected);
  });
});
