// The Creighton code vocabulary with its English labels, in the order every list and button row shows it.

export type BleedingCode = 'H' | 'M' | 'L' | 'VL';
export type MucusStretchCode = '0' | '2' | '2W' | '4' | '6' | '8' | '10' | '10DL' | '10SL' | '10WL';
export type CharacteristicCode = 'C' | 'K' | 'L' | 'P' | 'G' | 'B' | 'Y';
export type FrequencyCode = 'x1' | 'x2' | 'x3' | 'AD';

// Object keys such as "2W" and "10" would be iterated in a different order than written,
// so the display order lives in these lists and the labels in the records below.
export const bleedingCodes: readonly BleedingCode[] = ['H', 'M', 'L', 'VL'];
export const mucusStretchCodes: readonly MucusStretchCode[] = [
  '0',
  '2',
  '2W',
  '4',
  '6',
  '8',
  '10',
  '10DL',
  '10SL',
  '10WL',
];
export const nonMucusCodes: readonly MucusStretchCode[] = ['0', '2', '2W', '4'];
export const characteristicCodes: readonly CharacteristicCode[] = [
  'C',
  'K',
  'L',
  'P',
  'G',
  'B',
  'Y',
];
export const frequencyCodes: readonly FrequencyCode[] = ['x1', 'x2', 'x3', 'AD'];

export const bleedingLabels: Readonly<Record<BleedingCode, string>> = {
  H: 'Heavy',
  M: 'Moderate',
  L: 'Light',
  VL: 'Very Light',
};

export const mucusStretchLabels: Readonly<Record<MucusStretchCode, string>> = {
  '0': 'Dry',
  '2': 'Damp',
  '2W': 'Wet',
  '4': 'Shiny',
  '6': 'Sticky (¼")',
  '8': 'Tacky (½")',
  '10': 'Stretchy (1"+)',
  '10DL': 'Damp / Lubricative',
  '10SL': 'Shiny / Lubricative',
  '10WL': 'Wet / Lubricative',
};

export const characteristicLabels: Readonly<Record<CharacteristicCode, string>> = {
  C: 'Cloudy',
  K: 'Clear',
  L: 'Lubricative',
  P: 'Pasty',
  G: 'Gummy',
  B: 'Brown',
  Y: 'Yellow',
};

export const frequencyLabels: Readonly<Record<FrequencyCode, string>> = {
  x1: 'Once',
  x2: 'Twice',
  x3: 'Three+',
  AD: 'All Day',
};

function lookup(
  labels: Readonly<Record<string, string>>,
  code: string | undefined,
): string | undefined {
  if (code === undefined || !Object.hasOwn(labels, code)) return undefined;
  return labels[code];
}

/** Label of a bleeding code, or undefined for a code outside the vocabulary. */
export function bleedingLabel(code: string | undefined): string | undefined {
  return lookup(bleedingLabels, code);
}

/** Label of a mucus stretch code, or undefined for a code outside the vocabulary. */
export function mucusStretchLabel(code: string | undefined): string | undefined {
  return lookup(mucusStretchLabels, code);
}

/** Label of a characteristic letter, or undefined for a letter outside the vocabulary. */
export function characteristicLabel(code: string | undefined): string | undefined {
  return lookup(characteristicLabels, code);
}

/** Label of a frequency code, or undefined for a code outside the vocabulary. */
export function frequencyLabel(code: string | undefined): string | undefined {
  return lookup(frequencyLabels, code);
}
