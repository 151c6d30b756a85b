// Day-by-day comparison of the device's observations with the service's copy: the fingerprint
// that says whether two versions of a day differ, the differences, and which version wins.
import type { DateKey, Deletion, Observation } from '../../core';

/** The comparison form of a day; ids, date, cycle, stamp and change time take no part. */
export function observationFingerprint(day: Observation): string {
  const characteristics = Array.isArray(day.mucusCharacteristics)
    ? [...day.mucusCharacteristics].sort()
    : [];
  return JSON.stringify({
    bleeding: day.bleeding ?? null,
    brown: day.brown === true,
    mucusStretch: day.mucusStretch ?? null,
    mucusCharacteristics: characteristics,
    frequency: day.frequency ?? null,
    isPeakDay: day.isPeakDay === true,
    isCycleStart: day.isCycleStart === true,
    stampOverride: day.stampOverride ?? null,
    intercourse: day.intercourse === true,
    notes: typeof day.notes === 'string' ? day.notes.trim() : '',
  });
}

const changeTime = (day: Observation): string =>
  typeof day.updatedAt === 'string' ? day.updatedAt : '';

function byDate(days: readonly Observation[]): Map<DateKey, Observation> {
  return new Map(days.map((day) => [day.date, day]));
}

export interface DayDifferences {
  onlyLocal: DateKey[];
  onlyServer: DateKey[];
  changed: DateKey[];
}

/** The dates only on one side and those whose values differ, each sorted; change times play no part. */
export function differences(
  local: readonly Observation[],
  remote: readonly Observation[],
): DayDifferences {
  const localDays = byDate(local);
  const remoteDays = byDate(remote);
  const onlyLocal = [...localDays.keys()].filter((date) => !remoteDays.has(date));
  const onlyServer = [...remoteDays.keys()].filter((date) => !localDays.has(date));
  const changed = [...remoteDays].flatMap(([date, day]) => {
    const mine = localDays.get(date);
    return mine && observationFingerprint(mine) !== observationFingerprint(day) ? [date] : [];
  });
  return { onlyLocal: onlyLocal.sort(), onlyServer: onlyServer.sort(), changed: changed.sort() };
}

export interface MergePlan {
  /** The copy's days the device lacks, or holds only as an older deletion. */
  toAdd: Observation[];
  /** The copy's versions that replace an older local version, paired with the local id. */
  toReplace: { localId: number | undefined; day: Observation }[];
  /** The device's days that a later deletion in the copy removes. */
  toRemove: DateKey[];
  /** The copy's deletions the device takes: later than anything it holds for the date. */
  deletions: Deletion[];
  /** The device's deletions that a later day of the copy overrides. */
  undeleted: DateKey[];
  /** Dates where the device holds what the copy lacks or holds in an older or equally old version. */
  pushed: number;
}

/** What one side holds for a date: a recorded day, a deletion, or nothing. */
type Version = { day: Observation } | { deletion: Deletion } | undefined;

const versionTime = (version: NonNullable<Version>): string =>
  'day' in version ? changeTime(version.day) : version.deletion.deletedAt;

/** A side's version of each date; a day and a deletion of one date count by the later one. */
function versionsOf(days: readonly Observation[], deletions: readonly Deletion[]) {
  const versions = new Map<DateKey, NonNullable<Version>>();
  for (const deletion of deletions) versions.set(deletion.date, { deletion });
  for (const day of days) {
    const deleted = versions.get(day.date);
    if (!deleted || changeTime(day) >= versionTime(deleted)) versions.set(day.date, { day });
  }
  return versions;
}

/** Whether the copy's version is taken: it is later, and for two days also differs. */
function takesTheirs(mine: NonNullable<Version>, theirs: NonNullable<Version>): boolean {
  if ('day' in mine && 'day' in theirs) {
    if (observationFingerprint(mine.day) === observationFingerprint(theirs.day)) return false;
  }
  return versionTime(theirs) > versionTime(mine);
}

/** Whether the copy lacks the device's version: nothing there, or an older one that differs. */
function pushesMine(mine: NonNullable<Version>, theirs: Version): boolean {
  if (!theirs) return true;
  if ('deletion' in mine && 'deletion' in theirs) return false;
  if ('day' in mine && 'day' in theirs) {
    if (observationFingerprint(mine.day) === observationFingerprint(theirs.day)) return false;
  }
  return versionTime(mine) >= versionTime(theirs);
}

function take(plan: MergePlan, mine: Version, theirs: NonNullable<Version>): void {
  if ('deletion' in theirs) {
    plan.deletions.push(theirs.deletion);
    if (mine && 'day' in mine) plan.toRemove.push(mine.day.date);
    return;
  }
  if (mine && 'day' in mine) {
    plan.toReplace.push({ localId: mine.day.id, day: theirs.day });
    return;
  }
  plan.toAdd.push(theirs.day);
  if (mine) plan.undeleted.push(theirs.day.date);
}

/**
 * Per date the later change wins, a deletion weighing like an edit made when she deleted; on equal
 * times, or a copy without a time, the device's version stays.
 */
export function planMerge(
  local: readonly Observation[],
  remote: readonly Observation[],
  localDeletions: readonly Deletion[] = [],
  remoteDeletions: readonly Deletion[] = [],
): MergePlan {
  const mineByDate = versionsOf(local, localDeletions);
  const theirsByDate = versionsOf(remote, remoteDeletions);
  const plan: MergePlan = {
    toAdd: [],
    toReplace: [],
    toRemove: [],
    deletions: [],
    undeleted: [],
    pushed: 0,
  };
  for (const [date, theirs] of theirsByDate) {
    const mine = mineByDate.get(date);
    if (!mine || takesTheirs(mine, theirs)) take(plan, mine, theirs);
  }
  for (const [date, mine] of mineByDate) {
    if (pushesMine(mine, theirsByDate.get(date))) plan.pushed++;
  }
  return plan;
}
