// Predicates on mucus codes, on which the stamp rule and Peak Day detection rest.
import { nonMucusCodes } from './codes';

/** True when the stretch code is set and is not a non-mucus code; unknown codes count as mucus. */
export function isMucusCode(stretch: string | undefined | null): boolean {
  if (!stretch) return false;
  return !(nonMucusCodes as readonly string[]).includes(stretch);
}

/**
 * True when the day shows peak-type mucus: a stretch of 10 or more, or any coded day
 * with clear (K) or lubricative (L) characteristics.
 */
export function isPeakTypeMucus(
  stretch: string | undefined | null,
  characteristics: readonly string[] | undefined | null,
): boolean {
  if (!stretch) return false;
  const digits = /^\d+/.exec(stretch);
  if (!digits) return false;
  if (Number(digits[0]) >= 10) return true;
  const letters = characteristics ?? [];
  return letters.includes('K') || letters.includes('L');
}
