// The seventeen stamp names, in four colour families; the "Baby" forms mark days of possible fertility.

export const stampNames = [
  'red',
  'green',
  'greenBaby',
  'greenBaby1',
  'greenBaby2',
  'greenBaby3',
  'white',
  'whiteBaby',
  'whiteBabyP',
  'whiteBaby1',
  'whiteBaby2',
  'whiteBaby3',
  'yellow',
  'yellowBaby',
  'yellowBaby1',
  'yellowBaby2',
  'yellowBaby3',
] as const;

export type StampName = (typeof stampNames)[number];

/** True for one of the seventeen stamp names (case-sensitive). */
export function isStampName(value: unknown): value is StampName {
  return typeof value === 'string' && (stampNames as readonly string[]).includes(value);
}

/** True when the stamp marks a day of possible fertility (its name contains "Baby" or "baby"). */
export function isFertileStamp(name: string): boolean {
  return /[Bb]aby/.test(name);
}
