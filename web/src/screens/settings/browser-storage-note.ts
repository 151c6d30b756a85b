// The line that tells her, while she has no account, that the browser has not promised to keep
// her chart; in the desktop program and once the browser keeps the store it is left out.
import { browserMayClearStore } from '../../core/store';
import { el } from '../../ui/dom';
import type { SettingsContext } from './settings-context';

export async function browserStorageNote(context: SettingsContext): Promise<HTMLElement | null> {
  if (context.signedIn || !(await browserMayClearStore())) return null;
  return el(
    'p',
    { class: 'settings-storage-note' },
    'Your chart is stored only in this browser, which may clear it. Export a backup or create an account.',
  );
}
