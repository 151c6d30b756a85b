// The short code text of a day, e.g. "10KL x2" or "VL B"; an em dash when nothing is recorded.
import type { Observation } from './records';

/** The day's code text, or "—" when nothing is recorded. Characteristic letters keep their stored order. */
export function formatObservationCode(
  bleeding?: string | null,
  mucusStretch?: string | null,
  mucusCharacteristics?: readonly string[] | null,
  frequency?: string | null,
  brown?: boolean | null,
): string {
  const parts: string[] = [];
  if (bleeding) parts.push(bleeding);
  if (brown === true) parts.push('B');
  if (mucusStretch === '0') parts.push('0');
  else if (mucusStretch) parts.push(mucusStretch + (mucusCharacteristics ?? []).join(''));
  if (frequency) parts.push(frequency);
  return parts.length > 0 ? parts.join(' ') : '—';
}

/** A recorded day's code, as its stamp shows it under the circle. */
export function observationCode(observation: Observation): string {
  const { bleeding, mucusStretch, mucusCharacteristics, frequency, brown } = observation;
  return formatObservationCode(bleeding, mucusStretch, mucusCharacteristics, frequency, brown);
}
