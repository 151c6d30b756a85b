// The settings record: created with its defaults at first start, read, and changed one member at a time.
import type { Settings } from '../records';
import { db } from './ovu-ledger';

const defaults: Settings = { id: 1, defaultView: 'chart' };

/** Inserts the default record when no settings record exists; leaves an existing one alone. */
async function ensure(): Promise<void> {
  await db.transaction('rw', db.settings, async () => {
    if ((await db.settings.get(1)) !== undefined) return;
    await db.settings.add({ ...defaults });
  });
}

/** The stored settings record, or the default one when none is stored. */
async function get(): Promise<Settings> {
  return (await db.settings.get(1)) ?? { ...defaults };
}

/**
 * Sets (or, given undefined, removes) one member and leaves the others as they are stored at
 * that moment, so changes made from two controls in quick succession never undo each other.
 */
function update<K extends keyof Settings>(
  member: K,
  value: Settings[K] | undefined,
): Promise<void> {
  return db.transaction('rw', db.settings, async () => {
    const record: Settings = (await db.settings.get(1)) ?? { ...defaults };
    if (value === undefined) delete record[member];
    else record[member] = value;
    await db.settings.put(record);
  });
}

export const settingsService = { ensure, get, update };
