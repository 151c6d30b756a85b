// Reads and writes charted days; every save and delete re-evaluates the chart, announces the
// change to every window and may start an upload.
import { startUpload } from './account-link';
import { readAllByDate } from './read-all-by-date';
import { announceDaysChanged } from './day-changes';
import { cycleService, restampAll } from './cycle-service';
import { isDateKey, type DateKey } from '../date-key';
import { evaluateCycles } from './evaluate-cycles';
import { db } from './ovu-ledger';
import type { Observation } from '../records';
import { determineStamp } from '../stamp-rules';

/** A day as the entry dialog hands it over: charted fields set or explicitly undefined. */
export type ObservationInput = Omit<Observation, 'stamp' | 'updatedAt'> &
  Partial<Pick<Observation, 'stamp' | 'updatedAt'>>;

function checkDate(date: unknown): asserts date is DateKey {
  if (isDateKey(date)) return;
  throw new Error(
    `Invalid date ${JSON.stringify(date)}: expected a real calendar day written as YYYY-MM-DD.`,
  );
}

/** The stored record with the given fields applied; a field given as undefined is removed. Keeps id and other fields. */
function mergeInto(stored: Observation, record: Observation): Observation {
  const merged: Record<string, unknown> = { ...stored };
  for (const [field, value] of Object.entries(record)) {
    if (field === 'id') continue;
    if (value === undefined) delete merged[field];
    else merged[field] = value;
  }
  return merged as unknown as Observation;
}

function withoutAbsentFields(record: Observation): Observation {
  const clean: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(record)) {
    if (field !== 'id' && value !== undefined) clean[field] = value;
  }
  return clean as unknown as Observation;
}

/** Stores the day (merging into an existing record of that date), re-evaluates, and starts an upload when signed in. */
async function save(input: ObservationInput): Promise<void> {
  checkDate(input?.date);
  const context = await cycleService.getStampContext(input.date);
  const record: Observation = {
    ...input,
    stamp: determineStamp(input, context),
    updatedAt: new Date().toISOString(),
  };
  await db.transaction('rw', db.observations, db.deletions, async () => {
    const stored = await db.observations.where('date').equals(record.date).first();
    if (stored) await db.observations.put(mergeInto(stored, record));
    else await db.observations.add(withoutAbsentFields(record));
    await db.deletions.delete(record.date);
  });
  await evaluateCycles();
  announceDaysChanged([record.date]);
  startUpload();
}

/**
 * Deletes the day's observation if there is one, remembering when (so that the deletion reaches
 * the other devices), re-evaluates, and starts an upload when signed in.
 */
async function remove(date: DateKey): Promise<void> {
  await db.transaction('rw', db.observations, db.deletions, async () => {
    const deleted = await db.observations.where('date').equals(date).delete();
    if (deleted > 0) await db.deletions.put({ date, deletedAt: new Date().toISOString() });
  });
  await evaluateCycles();
  announceDaysChanged([date]);
  startUpload();
}

function getByDate(date: DateKey): Promise<Observation | undefined> {
  return db.observations.where('date').equals(date).first();
}

function getRange(from: DateKey, to: DateKey): Promise<Observation[]> {
  if (from > to) return Promise.resolve([]);
  return db.observations.where('date').between(from, to, true, true).toArray();
}

/** Days from `from` up to, not including, `before`; every later day when `before` is not given. */
function getFrom(from: DateKey, before?: DateKey): Promise<Observation[]> {
  const days = db.observations.where('date');
  if (before === undefined) return days.aboveOrEqual(from).toArray();
  if (from >= before) return Promise.resolve([]);
  return days.between(from, before, true, false).toArray();
}

function getByCycle(cycleId: number): Promise<Observation[]> {
  return db.observations.where('cycleId').equals(cycleId).sortBy('date');
}

function getAll(): Promise<Observation[]> {
  return readAllByDate(db.observations);
}

/** How many days are charted, without reading them. */
function count(): Promise<number> {
  return db.observations.count();
}

/** Recomputes and writes every stamp, changed or not. */
function recomputeAllStamps(): Promise<void> {
  return restampAll(true);
}

export const observationService = {
  save,
  delete: remove,
  getByDate,
  getRange,
  getFrom,
  getByCycle,
  getAll,
  count,
  recomputeAllStamps,
};
