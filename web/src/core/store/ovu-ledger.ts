// The local store: the OvuLedger database with its three tables and their keys and indexes.
import { Dexie, type Table } from 'dexie';
import type { Cycle, Observation, Settings } from '../records';

export class OvuLedger extends Dexie {
  observations!: Table<Observation, number>;
  cycles!: Table<Cycle, number>;
  settings!: Table<Settings, number>;

  constructor(name = 'OvuLedger') {
    super(name);
    this.version(1).stores({
      observations: '++id, &date, cycleId',
      cycles: '++id, startDate',
      settings: 'id',
    });
  }
}

/** The page's one connection to the store. */
export const db = new OvuLedger();
