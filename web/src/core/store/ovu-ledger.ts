// The local store: the OvuLedger database with its tables and their keys and indexes.
import { Dexie, type Table } from 'dexie';
import type { DateKey } from '../date-key';
import type { Cycle, Deletion, Observation, Settings } from '../records';

export class OvuLedger extends Dexie {
  observations!: Table<Observation, number>;
  cycles!: Table<Cycle, number>;
  settings!: Table<Settings, number>;
  deletions!: Table<Deletion, DateKey>;

  constructor(name = 'OvuLedger') {
    super(name);
    this.version(1).stores({
      observations: '++id, &date, cycleId',
      cycles: '++id, startDate',
      settings: 'id',
    });
    this.version(2).stores({ deletions: 'date' });
  }
}

/** The page's one connection to the store. */
export const db = new OvuLedger();
