// Reads the settings record and changes one member of it at a time.
import { db, type Settings } from '../../core';

const defaults: Settings = { id: 1, defaultView: 'chart' };

/** The stored settings record, or the default one when none is stored. */
export async function readSettings(): Promise<Settings> {
  return (await db.settings.get(1)) ?? { ...defaults };
}

/**
 * Sets (or, given undefined, removes) one member and leaves the others as they are stored at
 * that moment, so changes made from two controls in quick succession never undo each other.
 */
export function updateSetting<K extends keyof Settings>(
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
