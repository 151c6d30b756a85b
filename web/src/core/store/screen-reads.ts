// The calendar's and insights' reads, each in one read-only IndexedDB transaction on the store's
// own connection: each request then costs one trip to the database, where Dexie's own reads cost
// a transaction each and weigh more than the screen's whole layout.
import type { DateKey } from '../date-key';
import { db } from './ovu-ledger';
import type { Cycle, Observation } from '../records';

export interface MonthRead {
  anyCycles: boolean;
  /** Cycles that start in the month, in start-date order. */
  cycleStarts: Cycle[];
  /** The month's observations in date order. */
  days: Observation[];
}

export interface SummaryRead {
  /** Every cycle in start-date order. */
  cycles: Cycle[];
  observationCount: number;
}

/** What a read asks for: its requests are made, and `last` is the last of them. */
interface Asked<T> {
  last: IDBRequest;
  results: () => T;
}

/**
 * Makes the requests of `ask` in one read-only transaction over `stores` and resolves with their
 * results once the last one has succeeded: requests of a transaction succeed in the order they
 * were made, and a failed one aborts the transaction.
 */
async function readTogether<T>(
  stores: string[],
  ask: (transaction: IDBTransaction) => Asked<T>,
): Promise<T> {
  if (!db.isOpen()) await db.open();
  return new Promise<T>((resolve, reject) => {
    const transaction = db.backendDB().transaction(stores, 'readonly');
    const { last, results } = ask(transaction);
    last.onsuccess = () => resolve(results());
    transaction.onabort = () =>
      reject(transaction.error ?? new Error('The store read was aborted.'));
  });
}

/** Whether any cycle is stored, the cycles starting between `from` and `to`, and those days. */
export function readMonth(from: DateKey, to: DateKey): Promise<MonthRead> {
  return readTogether(['cycles', 'observations'], (transaction) => {
    const range = IDBKeyRange.bound(from, to);
    const cycles = transaction.objectStore('cycles');
    // The first key at most: a count would walk every cycle.
    const firstCycle = cycles.getAllKeys(null, 1);
    const starts = cycles.index('startDate').getAll(range);
    const days = transaction.objectStore('observations').index('date').getAll(range);
    const results = () => ({
      anyCycles: firstCycle.result.length > 0,
      cycleStarts: starts.result as Cycle[],
      days: days.result as Observation[],
    });
    return { last: days, results };
  });
}

/** Every cycle and how many days are charted, without reading the days. */
export function readSummary(): Promise<SummaryRead> {
  return readTogether(['cycles', 'observations'], (transaction) => {
    const cycles = transaction.objectStore('cycles').index('startDate').getAll();
    const count = transaction.objectStore('observations').count();
    const results = () => ({ cycles: cycles.result as Cycle[], observationCount: count.result });
    return { last: count, results };
  });
}
