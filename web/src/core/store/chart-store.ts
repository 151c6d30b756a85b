// The whole chart at once: reading every record, emptying the tables, deleting every day, replacing
// the chart with another copy, and adding or merging in records from a file or the service, each in
// one transaction.
import type { DateKey } from '../date-key';
import type { Cycle, Deletion, Observation, Settings } from '../records';
import { db } from './ovu-ledger';

/** Every record of the chart as stored. */
export interface ChartRecords {
  observations: Observation[];
  cycles: Cycle[];
  settings: Settings | null;
  /** The days deleted, and when. */
  deletions: Deletion[];
}

/**
 * Days to write against the stored days: new ones, stored ones (by id) in a new version, and
 * stored ones to delete; deletions to remember and deletions a newer day overrides.
 */
export interface DayWrites {
  add: Observation[];
  replace: Observation[];
  remove?: DateKey[];
  deletions?: Deletion[];
  undeleted?: DateKey[];
}

const withoutId = <T extends { id?: number }>({ id: _id, ...record }: T): Omit<T, 'id'> => record;

/** Every record as stored, in primary-key order, read in one transaction. */
function readAll(): Promise<ChartRecords> {
  return db.transaction('r', db.observations, db.cycles, db.settings, db.deletions, async () => ({
    observations: await db.observations.toArray(),
    cycles: await db.cycles.toArray(),
    settings: (await db.settings.get(1)) ?? null,
    deletions: await db.deletions.toArray(),
  }));
}

/**
 * Empties the chart (observations, cycles and the memory of deleted days) in one transaction; the
 * settings stay. The device forgets the days without deleting them elsewhere.
 */
function clear(): Promise<void> {
  return db.transaction('rw', db.observations, db.cycles, db.deletions, async () => {
    await Promise.all([db.observations.clear(), db.cycles.clear(), db.deletions.clear()]);
  });
}

/** Empties every table, settings included, in one transaction: the device forgets the chart. */
function erase(): Promise<void> {
  return db.transaction('rw', db.observations, db.cycles, db.settings, db.deletions, async () => {
    await Promise.all([clear(), db.settings.clear()]);
  });
}

/**
 * Deletes every day and cycle in one transaction, remembering each day as deleted at `deletedAt`,
 * so that the deletion reaches every device of the account; answers how many days went.
 */
function deleteAllDays(deletedAt: string): Promise<number> {
  return db.transaction('rw', db.observations, db.cycles, db.deletions, async () => {
    const dates = (await db.observations.orderBy('date').keys()) as DateKey[];
    await db.deletions.bulkPut(dates.map((date) => ({ date, deletedAt })));
    await Promise.all([db.observations.clear(), db.cycles.clear()]);
    return dates.length;
  });
}

/**
 * Replaces the chart with another copy in one transaction: its records get new keys, and its
 * settings record replaces the stored one when the copy has one.
 */
function replaceAll(records: ChartRecords): Promise<void> {
  return db.transaction('rw', db.observations, db.cycles, db.settings, db.deletions, async () => {
    await clear();
    await db.cycles.bulkAdd(records.cycles.map(withoutId));
    await db.observations.bulkAdd(records.observations.map(withoutId));
    await db.deletions.bulkPut(records.deletions);
    if (records.settings) await db.settings.put(records.settings);
  });
}

/** The records whose key is not taken yet, by the store or by an earlier record of the list. */
function unseen<T>(records: readonly T[], taken: Set<unknown>, keyOf: (record: T) => unknown): T[] {
  const added: T[] = [];
  for (const record of records) {
    if (taken.has(keyOf(record))) continue;
    taken.add(keyOf(record));
    added.push(record);
  }
  return added;
}

/**
 * Adds, as they are, the cycles whose start date and the days whose date the store does not have
 * yet, in one transaction; answers how many of each were added.
 */
function addMissing(records: Pick<ChartRecords, 'cycles' | 'observations'>): Promise<{
  cycles: number;
  observations: number;
}> {
  return db.transaction('rw', db.cycles, db.observations, async () => {
    const starts = new Set<unknown>((await db.cycles.toArray()).map((cycle) => cycle.startDate));
    const dates = new Set<unknown>(await db.observations.orderBy('date').keys());
    const cycles = unseen(records.cycles, starts, (cycle) => cycle.startDate);
    const observations = unseen(records.observations, dates, (day) => day.date);
    await db.cycles.bulkAdd(cycles);
    await db.observations.bulkAdd(observations);
    return { cycles: cycles.length, observations: observations.length };
  });
}

/**
 * Reads every stored day and deletion, lets `decide` say what to write, and writes it, all in one
 * transaction, so a day saved or deleted meanwhile is weighed too; answers the decision.
 */
function mergeDays<T extends DayWrites>(
  decide: (stored: Observation[], deletions: Deletion[]) => T,
): Promise<T> {
  return db.transaction('rw', db.observations, db.deletions, async () => {
    const writes = decide(await db.observations.toArray(), await db.deletions.toArray());
    const { remove = [], deletions = [], undeleted = [] } = writes;
    if (remove.length > 0) await db.observations.where('date').anyOf(remove).delete();
    if (writes.add.length > 0) await db.observations.bulkAdd(writes.add);
    if (writes.replace.length > 0) await db.observations.bulkPut(writes.replace);
    if (undeleted.length > 0) await db.deletions.bulkDelete(undeleted);
    if (deletions.length > 0) await db.deletions.bulkPut(deletions);
    return writes;
  });
}

/**
 * Makes a choice between two copies an edit made at `at`, in one transaction: the kept days get
 * that change time, and the dropped ones are deleted then.
 */
function recordChoice(kept: DateKey[], dropped: DateKey[], at: string): Promise<void> {
  return db.transaction('rw', db.observations, db.deletions, async () => {
    await db.observations.where('date').anyOf(kept).modify({ updatedAt: at });
    await db.observations.where('date').anyOf(dropped).delete();
    await db.deletions.bulkPut(dropped.map((date) => ({ date, deletedAt: at })));
    await db.deletions.bulkDelete(kept);
  });
}

export const chartStore = {
  readAll,
  recordChoice,
  clear,
  erase,
  deleteAllDays,
  replaceAll,
  addMissing,
  mergeDays,
};
