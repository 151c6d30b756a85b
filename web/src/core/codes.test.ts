import { describe, expect, it } from 'vitest';
import {
  bleedingCodes,
  bleedingLabel,
  characteristicCodes,
  characteristicLabel,
  frequencyCodes,
  frequencyLabel,
  mucusStretchCodes,
  mucusStretchLabel,
} from './codes';

describe('code vocabulary', () => {
  it('lists the codes in display order with their labels', () => {
    expect(bleedingCodes.map(bleedingLabel)).toEqual(['Heavy', 'Moderate', 'Light', 'Very Light']);
    expect(mucusStretchCodes.map((code) => `${code}=${mucusStretchLabel(code)}`)).toEqual([
      '0=Dry',
      '2=Damp',
      '2W=Wet',
      '4=Shiny',
      '6=Sticky (¼")',
      '8=Tacky (½")',
      '10=Stretchy (1"+)',
      '10DL=Damp / Lubricative',
      '10SL=Shiny / Lubricative',
      '10WL=Wet / Lubricative',
    ]);
    expect(characteristicCodes.map(characteristicLabel)).toEqual([
      'Cloudy',
      'Clear',
      'Lubricative',
      'Pasty',
      'Gummy',
      'Brown',
      'Yellow',
    ]);
    expect(frequencyCodes.map(frequencyLabel)).toEqual(['Once', 'Twice', 'Three+', 'All Day']);
  });

  it.each([
    [bleedingLabel, 'X'],
    [mucusStretchLabel, '12'],
    [characteristicLabel, 'toString'],
    [frequencyLabel, undefined],
  ])('has no label for a code outside the vocabulary (%#)', (label, code) => {
    expect(label(code)).toBeUndefined();
  });
});
