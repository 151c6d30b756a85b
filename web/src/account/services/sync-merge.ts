// Reading the service's copy, comparing it with the device, merging day by day and replacing the
// device's data with it.
import type { DateKey, Observation } from '../../core';
import { isPlainObject } from '../../core/plain-object';
import {
  announceDaysChanged,
  chartStore,
  cycleService,
  observationService,
} from '../../core/store';
import { isSignedIn } from './account-state';
import { otherChartAccount, rememberChartAccount } from './chart-account';
import { cryptoService } from './crypto-service';
import { callService, errorText } from './service-api';
import { differences, planMerge } from './sync-compare';
import { markSynced } from './sync-markers';
import { adoptShareState, localShareState, shareWinner } from './share-key';
import { parseRemoteSnapshot, type RemoteSnapshot } from './sync-snapshot';
import { upload } from './sync-upload';

/** Both versions of a day whose values differ. */
export interface DayVersions {
  date: DateKey;
  local: Observation;
  server: Observation;
}

export interface ServerDiff {
  hasServerData: boolean;
  onlyLocal: DateKey[];
  onlyServer: DateKey[];
  changed: DateKey[];
  /** The versions of each changed day, in the order of `changed`. */
  versions: DayVersions[];
  inSync: boolean;
  localCount: number;
  serverCount: number;
  serverUpdatedAt?: string;
}

export interface MergeResult {
  pulled: number;
  pushed: number;
  inSync: boolean;
}

export const encryptedWithoutKeyMessage =
  'Please sign out and back in to access your encrypted data';

const unreadableAnswer = 'Could not read server data';

/**
 * The service's copy, decrypted when it is encrypted; undefined when the service holds none. An
 * answer that is not a copy (an error page, a cut-off body, another shape) fails: read as an
 * empty copy, it would let a download empty the device.
 */
export async function fetchRemote(): Promise<RemoteSnapshot | undefined> {
  const answer = await callService('GET', '/api/sync/download');
  if (answer.status === 404) return undefined;
  if (!answer.ok) throw new Error(errorText(answer, unreadableAnswer));
  const body = answer.body;
  if (!isPlainObject(body)) throw new Error(unreadableAnswer);
  if (body.e2e !== true) return copyOf(body, body.updatedAt);
  if (!cryptoService.hasKey()) throw new Error(encryptedWithoutKeyMessage);
  if (typeof body.encryptedData !== 'string') throw new Error('Invalid encrypted data format');
  const plain = await cryptoService.decrypt(body.encryptedData);
  let copy: unknown;
  try {
    copy = JSON.parse(plain);
  } catch {
    throw new Error(unreadableAnswer);
  }
  return copyOf(copy, body.updatedAt);
}

/** Every copy the service keeps lists its days, even when there are none. */
function copyOf(copy: unknown, updatedAt: unknown): RemoteSnapshot {
  if (!isPlainObject(copy) || !Array.isArray(copy.observations)) {
    throw new Error(unreadableAnswer);
  }
  return parseRemoteSnapshot(copy, updatedAt);
}

export async function diffWithServer(): Promise<ServerDiff> {
  const remote = await fetchRemote();
  const local = await observationService.getAll();
  if (!remote) {
    return {
      hasServerData: false,
      onlyLocal: local.map((day) => day.date).sort(),
      onlyServer: [],
      changed: [],
      versions: [],
      inSync: local.length === 0,
      localCount: local.length,
      serverCount: 0,
    };
  }
  const found = differences(local, remote.observations);
  const localDays = new Map(local.map((day) => [day.date, day]));
  const serverDays = new Map(remote.observations.map((day) => [day.date, day]));
  const diff: ServerDiff = {
    hasServerData: true,
    ...found,
    versions: found.changed.map((date) => ({
      date,
      local: localDays.get(date)!,
      server: serverDays.get(date)!,
    })),
    inSync: found.onlyLocal.length + found.onlyServer.length + found.changed.length === 0,
    localCount: local.length,
    serverCount: remote.observations.length,
  };
  if (typeof remote.updatedAt === 'string') diff.serverUpdatedAt = remote.updatedAt;
  return diff;
}

const withoutId = ({ id: _id, ...day }: Observation): Observation => day;

/**
 * Takes the copy's newer days in one transaction that also reads the device's days, so a day
 * saved meanwhile is weighed too; returns how many days moved each way.
 */
async function pullNewerDays(
  remote: RemoteSnapshot,
): Promise<{ pulled: DateKey[]; pushed: number }> {
  const writes = await chartStore.mergeDays((stored, deletions) => {
    const plan = planMerge(stored, remote.observations, deletions, remote.deletions);
    return {
      add: plan.toAdd.map(withoutId),
      replace: plan.toReplace.map(({ localId, day }) => ({ ...withoutId(day), id: localId })),
      remove: plan.toRemove,
      deletions: plan.deletions,
      undeleted: plan.undeleted,
      pushed: plan.pushed,
    };
  });
  return {
    pulled: [...writes.add, ...writes.replace].map((day) => day.date).concat(writes.remove ?? []),
    pushed: writes.pushed,
  };
}

/**
 * Uploads the merged days. Once days were pulled the merge has done its part: a failed upload is
 * then left to its own pending mark and retries instead of failing the merge.
 */
async function pushAfterPull(pulled: number): Promise<void> {
  const sent = upload();
  if (pulled === 0) return sent;
  await sent.catch((error: unknown) => console.error(error));
}

/** One merge, not serialised; see `syncService.mergeWithServer`. */
export async function mergeOnce(): Promise<MergeResult> {
  // Days of another account wait until she said whether to merge them (see the sign-in question).
  if (!isSignedIn() || otherChartAccount() !== undefined) {
    return { pulled: 0, pushed: 0, inSync: true };
  }
  const remote = await fetchRemote();
  if (!remote) {
    const local = await observationService.count();
    if (local === 0) return { pulled: 0, pushed: 0, inSync: true };
    await upload();
    return { pulled: 0, pushed: local, inSync: false };
  }
  const { pulled: pulledDays, pushed } = await pullNewerDays(remote);
  const pulled = pulledDays.length;
  rememberChartAccount();
  const shareSent = takeNewerShareKey(remote) === 'mine';
  if (pulled === 0 && pushed === 0 && !shareSent) {
    markSynced();
    return { pulled, pushed, inSync: true };
  }
  if (pulled > 0) {
    await cycleService.evaluateCycles();
    // Every window shows the pulled days now, whatever the upload below does.
    announceDaysChanged(pulledDays);
  }
  // Pulled days are uploaded too, so the practitioner's copy shows them.
  await pushAfterPull(pulled);
  markSynced();
  return { pulled, pushed, inSync: false };
}

/** Takes the copy's share key when it is the later decision; answers which side won. */
function takeNewerShareKey(remote: RemoteSnapshot): 'mine' | 'theirs' | undefined {
  const winner = shareWinner(localShareState(), remote.share);
  if (winner === 'theirs' && remote.share) adoptShareState(remote.share);
  return winner;
}

/** Replaces the device's observations, cycles and settings with the service's copy. */
export async function downloadOnce(): Promise<{ observations: number; cycles: number }> {
  const remote = await fetchRemote();
  if (!remote) throw new Error('No synced data found. Sync your data first.');
  await chartStore.replaceAll(remote);
  rememberChartAccount();
  takeNewerShareKey(remote);
  await cycleService.evaluateCycles();
  markSynced();
  return { observations: remote.observations.length, cycles: remote.cycles.length };
}
