// Gives store tests a fresh, empty OvuLedger on fake-indexeddb.
import 'fake-indexeddb/auto';
import { beforeEach } from 'vitest';
import { db } from './ovu-ledger';

beforeEach(async () => {
  await Promise.all(db.tables.map((table) => table.clear()));
});
