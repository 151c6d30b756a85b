// The shared chart's rows: unlike the user's own chart, an open cycle ends at its latest
// observation (the viewer knows nothing of the owner's today), so it gets no trailing placeholders.
import type { Cycle, Observation } from '../core/records';
import type { ChartRow } from '../ui/chart/chart-table';
import { columnCount, columnsNeeded, rowExtents } from '../ui/chart/chart-geometry';
import type { SharePayload } from '../core/share-payload';

export interface SharedRows {
  /** Newest start date first; the oldest cycle is #1. */
  rows: ChartRow[];
  columns: number;
}

function byCycle(observations: readonly Observation[]): Map<unknown, Observation[]> {
  const grouped = new Map<unknown, Observation[]>();
  for (const day of observations) {
    if (day.cycleId === undefined) continue;
    const list = grouped.get(day.cycleId);
    if (list) list.push(day);
    else grouped.set(day.cycleId, [day]);
  }
  return grouped;
}

/** The latest date among the days, whatever order they came in. */
function latestDate(days: readonly Observation[]): string | undefined {
  let latest: string | undefined;
  for (const day of days) if (latest === undefined || day.date > latest) latest = day.date;
  return latest;
}

function sharedRow(cycle: Cycle, observations: Observation[], number: number): ChartRow {
  const latest = latestDate(observations);
  // "Today" is the latest observation: the row then ends there, or on the first day when empty.
  const extents = rowExtents(cycle, latest, latest ?? cycle.startDate);
  return { number, cycle, observations, extents };
}

export function sharedRows(payload: Pick<SharePayload, 'cycles' | 'observations'>): SharedRows {
  const grouped = byCycle(payload.observations as Observation[]);
  const oldestFirst = [...payload.cycles].sort((a, b) =>
    a.startDate < b.startDate ? -1 : a.startDate > b.startDate ? 1 : 0,
  );
  const rows = oldestFirst
    .map((cycle, i) => sharedRow(cycle, grouped.get(cycle.id) ?? [], i + 1))
    .reverse();
  return { rows, columns: columnCount(rows.map((row) => columnsNeeded(row.extents))) };
}
