// Which account the device's days were last synced with, so that signing into another account
// never mixes two people's charts without asking first.
import { accountState } from './account-state';

const storageKey = 'chartAccount';

interface ChartAccount {
  /** The service's user id, as JSON; compared, never interpreted. */
  id: string;
  email?: string;
}

function stored(): ChartAccount | undefined {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(storageKey) ?? 'null');
    const record = value as Partial<ChartAccount> | null;
    return typeof record?.id === 'string' ? (record as ChartAccount) : undefined;
  } catch {
    // A mark that cannot be read counts as none: the device asks nothing, as before it had one.
    return undefined;
  }
}

const currentId = (): string | undefined => {
  const { userId } = accountState();
  return userId === undefined ? undefined : JSON.stringify(userId);
};

/** Marks the device's days as those of the signed-in account. */
export function rememberChartAccount(): void {
  const id = currentId();
  if (id === undefined) return;
  const { email } = accountState();
  localStorage.setItem(storageKey, JSON.stringify(email ? { id, email } : { id }));
}

/**
 * The e-mail (or an empty text when unknown) of another account the device's days were synced
 * with; undefined when they were never synced or belong to the signed-in account.
 */
export function otherChartAccount(): string | undefined {
  const mark = stored();
  const id = currentId();
  if (!mark || id === undefined || mark.id === id) return undefined;
  return mark.email ?? '';
}
