// Day-by-day comparison of the device's observations with the service's copy: the fingerprint
// that says whether two versions of a day differ, the differences, and which version wins.
import type { DateKey, Observation } from '../../core';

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
  /** The copy's days the device lacks. */
  toAdd: Observation[];
  /** The copy's versions that replace an older local version, paired with the local id. */
  toReplace: { localId: number | undefined; day: Observation }[];
  /** Local days the service lacks or holds in an older or equally old version. */
  pushed: number;
}

/** Per day the later change wins; on equal times, or a copy without a time, the device's day stays. */
export function planMerge(
  local: readonly Observation[],
  remote: readonly Observation[],
): MergePlan {
  const localDays = byDate(local);
  const remoteDays = byDate(remote);
  const plan: MergePlan = { toAdd: [], toReplace: [], pushed: 0 };
  for (const [date, day] of remoteDays) {
    const mine = localDays.get(date);
    if (!mine) plan.toAdd.push(day);
    else if (
      observationFingerprint(mine) !== observationFingerprint(day) &&
      changeTime(day) > changeTime(mine)
    ) {
      plan.toReplace.push({ localId: mine.id, day });
    }
  }
  for (const [date, mine] of localDays) {
    const theirs = remoteDays.get(date);
    if (!theirs) plan.pushed++;
    else if (
      observationFingerprint(mine) !== observationFingerprint(theirs) &&
      changeTime(mine) >= changeTime(theirs)
    ) {
      plan.pushed++;
    }
  }
  return plan;
}
