// The whole-chart snapshot that is uploaded, the practitioner's share payload, and the checked
// reading of the service's copy.
import { isDateKey, type Cycle, type Deletion, type Observation, type Settings } from '../../core';
import { isPlainObject } from '../../core/plain-object';
import type { SharePayload } from '../../core/share-payload';
import { chartStore } from '../../core/store';
import { localShareState, readShareState, type ShareState } from './share-key';

export interface SyncSnapshot {
  observations: Observation[];
  cycles: Cycle[];
  settings: Settings | null;
  /** Days deleted on some device, and when; copies written before deletions travelled lack them. */
  deletions: Deletion[];
  /** The practitioner link's key, kept inside the encrypted copy so every device can refresh it. */
  share?: ShareState;
}

export interface RemoteSnapshot extends SyncSnapshot {
  updatedAt: unknown;
}

/** Every record as stored, in primary-key order, read in one transaction, and the share key. */
export async function readSnapshot(): Promise<SyncSnapshot> {
  const snapshot: SyncSnapshot = await chartStore.readAll();
  const share = localShareState();
  return share ? { ...snapshot, share } : snapshot;
}

/** The practitioner's copy: no notes and no settings. */
export function sharePayload(snapshot: SyncSnapshot, firstName: string | undefined): SharePayload {
  return {
    firstName: firstName ?? '',
    observations: snapshot.observations.map(({ notes: _notes, ...day }) => day),
    cycles: snapshot.cycles,
  };
}

const unreadable = 'The server copy could not be read';

function listOf<T>(value: unknown, accepts: (item: Record<string, unknown>) => boolean): T[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value) || !value.every((item) => isPlainObject(item) && accepts(item))) {
    throw new Error(unreadable);
  }
  return value as T[];
}

/**
 * Checks the shape of a copy's records: days need a real date, cycles a start date, deletions both
 * a date and a time. A share key that is not well formed counts as absent.
 */
export function parseRemoteSnapshot(copy: unknown, updatedAt: unknown): RemoteSnapshot {
  if (!isPlainObject(copy)) throw new Error(unreadable);
  const settings = copy.settings;
  if (settings !== undefined && settings !== null && !isPlainObject(settings)) {
    throw new Error(unreadable);
  }
  return {
    observations: listOf<Observation>(copy.observations, (day) => isDateKey(day.date)),
    cycles: listOf<Cycle>(copy.cycles, (cycle) => isDateKey(cycle.startDate)),
    settings: settings ? ({ ...settings, id: 1 } as Settings) : null,
    deletions: listOf<Deletion>(
      copy.deletions,
      (deletion) => isDateKey(deletion.date) && typeof deletion.deletedAt === 'string',
    ),
    share: readShareState(copy.share),
    updatedAt,
  };
}
