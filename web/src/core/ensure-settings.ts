// Creates the default settings record at first start.
import { db } from './ovu-ledger';
import type { Settings } from './records';

/** Inserts `{ id: 1, defaultView: "chart" }` when no settings record exists; leaves an existing one alone. */
export async function ensureSettings(): Promise<void> {
  await db.transaction('rw', db.settings, async () => {
    if ((await db.settings.get(1)) !== undefined) return;
    const defaults: Settings = { id: 1, defaultView: 'chart' };
    await db.settings.add(defaults);
  });
}
