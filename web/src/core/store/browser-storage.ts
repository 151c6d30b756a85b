// Whether the browser may clear the store on its own: the page asks it to keep the chart when she
// saves a day, and notes when the first day was saved, from which the backup reminder counts.
// In the desktop program the web view's storage is the program's own folder, which nothing clears.

const firstDaySavedKey = 'firstDaySavedAt';

/** The desktop program's window carries its command bridge; a browser tab never does. */
function inDesktopProgram(): boolean {
  return '__VESPANE__' in window;
}

let asked = false;

/**
 * Called after a day is saved: notes the first one, and once per visit asks the browser to keep
 * the store (a browser may grant it later, as the site becomes one she uses).
 */
export async function keepStoreAfterSave(now: Date): Promise<void> {
  if (localStorage.getItem(firstDaySavedKey) === null)
    localStorage.setItem(firstDaySavedKey, now.toISOString());
  if (asked || inDesktopProgram()) return;
  asked = true;
  const storage = navigator.storage as StorageManager | undefined;
  if (!storage?.persist || (await storage.persisted())) return;
  await storage.persist();
}

/** When the first day was saved in this browser, if one was. */
export function firstDaySavedAt(): string | undefined {
  return localStorage.getItem(firstDaySavedKey) ?? undefined;
}

/** True when the browser has not promised to keep the store (and so may clear it under pressure). */
export async function browserMayClearStore(): Promise<boolean> {
  if (inDesktopProgram()) return false;
  const storage = navigator.storage as StorageManager | undefined;
  if (!storage?.persisted) return true;
  return !(await storage.persisted());
}
