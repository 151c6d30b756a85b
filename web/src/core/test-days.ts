// Builds observations for tests from compact descriptions.
import { addDays, type DateKey } from './date-key';
import type { Observation } from './records';

/** An observation of `date` with the given fields; everything else absent or false. */
export function day(date: DateKey, fields: Partial<Observation> = {}): Observation {
  return {
    date,
    isPeakDay: false,
    intercourse: false,
    stamp: 'green',
    updatedAt: '2025-01-01T00:00:00.000Z',
    ...fields,
  };
}

/**
 * Consecutive days from `start`, one per space-separated code: "H", "M", "L", "VL" bleed; "." is stretch 0;
 * "6", "10DL" are stretches, "8/CK" a stretch with characteristics; "-" leaves the day unrecorded.
 */
export function days(start: DateKey, codes: string): Observation[] {
  const result: Observation[] = [];
  codes.split(' ').forEach((code, i) => {
    if (code === '-') return;
    const date = addDays(start, i);
    if (['H', 'M', 'L', 'VL'].includes(code)) result.push(day(date, { bleeding: code as 'H' }));
    else if (code === '.') result.push(day(date, { mucusStretch: '0' }));
    else {
      const [stretch, letters] = code.split('/');
      const fields: Partial<Observation> = { mucusStretch: stretch as '6' };
      if (letters) fields.mucusCharacteristics = letters.split('') as 'K'[];
      result.push(day(date, fields));
    }
  });
  return result;
}
