// The checked reading of a decrypted share payload: the first name, the days and the cycles.
import { isDateKey } from '../core/date-key';
import { isPlainObject } from '../core/plain-object';
import type { Cycle, Observation } from '../core/records';
import type { SharePayload } from '../core/share-payload';

function listOf<T>(value: unknown, accepts: (item: Record<string, unknown>) => boolean): T[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || !value.every((item) => isPlainObject(item) && accepts(item))) {
    throw new Error('The shared chart is not readable');
  }
  return value as T[];
}

/** Parses the plaintext; it fails on text that is not JSON or records without real dates. */
export function parseSharePayload(text: string): SharePayload {
  const payload: unknown = JSON.parse(text);
  if (!isPlainObject(payload)) throw new Error('The shared chart is not readable');
  return {
    firstName: typeof payload.firstName === 'string' ? payload.firstName : '',
    observations: listOf<Observation>(payload.observations, (day) => isDateKey(day.date)),
    cycles: listOf<Cycle>(payload.cycles, (cycle) => isDateKey(cycle.startDate)),
  };
}
