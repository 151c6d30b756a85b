import { describe, expect, it } from 'vitest';
import type { StampFields } from './records';
import type { StampContext } from './stamp-context';
import { determineStamp } from './stamp-rules';
import { isFertileStamp, stampNames } from './stamp-names';

const empty: StampContext = {};
const fertile: StampContext = { inFertileWindow: true };
const peak: StampContext = { peakDay: '2025-01-12' };
const post = (n: 1 | 2 | 3): StampContext => ({ peakDay: '2025-01-12', postPeakCount: n });
const past: StampContext = { peakDay: '2025-01-12', pastPostPeakWindow: true };

type Day = StampFields & {
  mucusCharacteristics?: string[];
  frequency?: string;
  intercourse?: boolean;
};

describe('determineStamp', () => {
  it.each<[string, Day, StampContext | undefined, string]>([
    ['marked Peak Day wins over bleeding', { isPeakDay: true, bleeding: 'H' }, empty, 'whiteBabyP'],
    [
      'marked Peak Day wins over yellow and count',
      { isPeakDay: true, stampOverride: 'yellow' },
      post(2),
      'whiteBabyP',
    ],
    ['dry day in the count', { mucusStretch: '0' }, post(2), 'greenBaby2'],
    [
      'mucus day in the count',
      { mucusStretch: '6', mucusCharacteristics: ['C'] },
      post(2),
      'whiteBaby2',
    ],
    ['bleeding day in the count', { bleeding: 'M' }, post(1), 'greenBaby1'],
    ['brown day in the count', { brown: true, mucusStretch: '8' }, post(3), 'whiteBaby3'],
    ['yellow in the count', { stampOverride: 'yellow', mucusStretch: '6' }, post(3), 'yellowBaby3'],
    [
      'yellowBaby in the count',
      { stampOverride: 'yellowBaby', mucusStretch: '0' },
      post(1),
      'yellowBaby1',
    ],
    ['yellow wins over bleeding', { stampOverride: 'yellow', bleeding: 'L' }, empty, 'yellow'],
    ['yellowBaby as stored', { stampOverride: 'yellowBaby' }, empty, 'yellowBaby'],
    ['yellow past the count', { stampOverride: 'yellow', mucusStretch: '10' }, past, 'yellow'],
    ['very light bleeding', { bleeding: 'VL' }, empty, 'red'],
    ['brown in the fertile window', { brown: true, mucusStretch: '0' }, fertile, 'red'],
    ['bleeding with mucus', { bleeding: 'L', mucusStretch: '10' }, empty, 'red'],
    ['mucus past the count', { mucusStretch: '10' }, past, 'white'],
    ['mucus without context', { mucusStretch: '10' }, empty, 'whiteBaby'],
    ['mucus on a detected, unmarked Peak Day', { mucusStretch: '10DL' }, peak, 'whiteBaby'],
    ['dry on a detected, unmarked Peak Day', { mucusStretch: '0' }, peak, 'green'],
    ['dry in the fertile window', { mucusStretch: '0' }, fertile, 'greenBaby'],
    ['dry without context', { mucusStretch: '0' }, empty, 'green'],
    ['non-mucus past the count', { mucusStretch: '4' }, past, 'green'],
    ['intercourse only, fertile window', { intercourse: true }, fertile, 'greenBaby'],
    ['intercourse only, no context', { intercourse: true }, undefined, 'green'],
    [
      'characteristics and frequency ignored',
      { mucusStretch: '8', mucusCharacteristics: ['K', 'L'], frequency: 'AD' },
      empty,
      'whiteBaby',
    ],
    ['unknown bleeding code in the fertile window', { bleeding: 'X' as 'H' }, fertile, 'green'],
    ['brown false reads as absent', { brown: false, mucusStretch: '0' }, fertile, 'greenBaby'],
    [
      'empty override reads as absent',
      { stampOverride: '' as 'yellow', mucusStretch: '6' },
      empty,
      'whiteBaby',
    ],
  ])('%s', (_name, day, context, expected) => {
    expect(determineStamp(day, context)).toBe(expected);
  });

  it('always returns one of the seventeen names for vocabulary input', () => {
    const stretches = [undefined, '0', '4', '6', '10WL'] as const;
    const contexts = [empty, fertile, peak, post(1), post(3), past];
    for (const mucusStretch of stretches)
      for (const bleeding of [undefined, 'VL', 'H'] as const)
        for (const stampOverride of [undefined, 'yellow'] as const)
          for (const context of contexts) {
            const stamp = determineStamp({ mucusStretch, bleeding, stampOverride }, context);
            expect(stampNames).toContain(stamp);
          }
  });
});

describe('isFertileStamp', () => {
  it('is true exactly for the baby forms', () => {
    expect(stampNames.filter(isFertileStamp)).toHaveLength(13);
    expect(['red', 'green', 'white', 'yellow'].some(isFertileStamp)).toBe(false);
  });
});
