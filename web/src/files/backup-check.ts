// Checks a parsed backup file and turns it into the records an import stores. Every failure is an
// ImportError whose message is shown to the user as it stands.
import {
  bleedingCodes,
  characteristicCodes,
  frequencyCodes,
  isDateKey,
  mucusStretchCodes,
  type Cycle,
  type Observation,
} from '../core';
import { isPlainObject } from '../core/plain-object';

export class ImportError extends Error {}

/** What a backup file holds, ready to store (without ids). */
export interface CheckedBackup {
  cycles: Cycle[];
  observations: Observation[];
}

type Json = Record<string, unknown>;

// Days outside these years would stretch a cycle row over tens of thousands of columns.
const earliestDay = '1900-01-01';
const latestDay = '2099-12-31';

/** The offending value as a message shows it: text as is, numbers, booleans, null, "undefined", JSON for the rest. */
export function describeValue(value: unknown): string {
  if (value === undefined) return 'undefined';
  if (typeof value === 'string') return value;
  if (typeof value !== 'object' || value === null) return String(value);
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    // Nesting too deep to write out; the kind of value is enough to find it in the file.
    text = Array.isArray(value) ? '[…]' : '{…}';
  }
  return text.length > 80 ? `${text.slice(0, 79)}…` : text;
}

function isChartDay(value: unknown): boolean {
  return isDateKey(value) && value >= earliestDay && value <= latestDay;
}

function isPresent(record: Json, member: string): boolean {
  return Object.hasOwn(record, member);
}

function checkCode(
  record: Json,
  member: string,
  codes: readonly string[],
  fail: (value: unknown) => string,
): void {
  if (!isPresent(record, member)) return;
  const value = record[member];
  if (typeof value !== 'string' || !codes.includes(value)) throw new ImportError(fail(value));
}

function checkObservation(record: unknown, i: number): void {
  const at = `Observation at index ${i}`;
  if (!isPlainObject(record)) throw new ImportError(`${at} is not an object`);
  if (!isChartDay(record.date))
    throw new ImportError(`${at} has invalid date: ${describeValue(record.date)}`);
  checkCode(
    record,
    'bleeding',
    bleedingCodes,
    (v) => `${at} has invalid bleeding code: ${describeValue(v)}`,
  );
  checkCode(
    record,
    'mucusStretch',
    mucusStretchCodes,
    (v) => `${at} has invalid mucus stretch code: ${describeValue(v)}`,
  );
  if (isPresent(record, 'mucusCharacteristics')) {
    const list = record.mucusCharacteristics;
    if (!Array.isArray(list)) throw new ImportError(`${at} has invalid mucus characteristics`);
    for (const letter of list) {
      if (
        typeof letter !== 'string' ||
        !(characteristicCodes as readonly string[]).includes(letter)
      )
        throw new ImportError(`${at} has invalid mucus characteristic: ${describeValue(letter)}`);
    }
  }
  checkCode(
    record,
    'frequency',
    frequencyCodes,
    (v) => `${at} has invalid frequency: ${describeValue(v)}`,
  );
}

function checkCycle(record: unknown, i: number): void {
  const at = `Cycle at index ${i}`;
  if (!isPlainObject(record)) throw new ImportError(`${at} is not an object`);
  if (!isChartDay(record.startDate))
    throw new ImportError(`${at} has invalid startDate: ${describeValue(record.startDate)}`);
}

/**
 * The observation as it will be stored: members of the chart's own record that hold a value of
 * the wrong kind are dropped (or false where the record needs one), so that no file can stop the
 * chart from evaluating and drawing; other members are kept as the file gives them. A missing
 * change time stays missing: an import time would make a day of an old backup newer than the
 * edits made since on other devices.
 */
function observationRecord(record: Json): Observation {
  const stored: Json = { ...record };
  delete stored.id;
  for (const flag of ['brown', 'isCycleStart']) {
    if (isPresent(stored, flag) && typeof stored[flag] !== 'boolean') delete stored[flag];
  }
  for (const flag of ['isPeakDay', 'intercourse']) {
    if (typeof stored[flag] !== 'boolean') stored[flag] = false;
  }
  if (isPresent(stored, 'notes') && typeof stored.notes !== 'string') delete stored.notes;
  if (
    isPresent(stored, 'stampOverride') &&
    stored.stampOverride !== 'yellow' &&
    stored.stampOverride !== 'yellowBaby'
  )
    delete stored.stampOverride;
  if (isPresent(stored, 'updatedAt') && typeof stored.updatedAt !== 'string')
    delete stored.updatedAt;
  return stored as unknown as Observation;
}

function cycleRecord(record: Json): Cycle {
  const stored: Json = { ...record };
  delete stored.id;
  return stored as unknown as Cycle;
}

/** Checks a parsed backup in the order the messages promise and returns its records, or throws an ImportError. */
export function checkBackup(data: unknown): CheckedBackup {
  if (!isPlainObject(data) || !isPresent(data, 'version') || !isPresent(data, 'observations'))
    throw new ImportError('Invalid export file format');
  const { observations, cycles } = data;
  if (!Array.isArray(observations))
    throw new ImportError('Invalid export file: observations must be an array');
  observations.forEach((record: unknown, i) => checkObservation(record, i));
  if (cycles !== undefined && !Array.isArray(cycles))
    throw new ImportError('Invalid export file: cycles must be an array');
  const cycleList: unknown[] = cycles ?? [];
  cycleList.forEach((record, i) => checkCycle(record, i));
  return {
    cycles: (cycleList as Json[]).map(cycleRecord),
    observations: (observations as Json[]).map(observationRecord),
  };
}

/** Parses and checks a backup file's text. */
export function parseBackup(text: string): CheckedBackup {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new ImportError('File is not valid JSON');
  }
  return checkBackup(data);
}
