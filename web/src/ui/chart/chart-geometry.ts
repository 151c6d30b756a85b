// Where each day of a cycle row goes: column count, the row's extents and the kind of every cell.
// The core's own file rather than its index, as in chart-table.ts.
import { daysBetween, type DateKey } from '../../core/date-key';
import type { Cycle } from '../../core/records';

export const MIN_COLUMNS = 35;
/**
 * No chart is drawn wider than a year of columns: one mistyped year would otherwise make every row
 * tens of thousands of cells wide and freeze the page. Days of a longer cycle beyond it are left
 * out of its row (the calendar and the day view still show them).
 */
export const MAX_COLUMNS = 366;

/** The extents of one row: L ends the cycle's own days, R the days that get placeholders. */
export interface RowExtents {
  closed: boolean;
  cycleExtent: number;
  placeholderExtent: number;
}

export type CellKind = 'beyond' | 'stamp' | 'placeholder' | 'blank';

type RowCycle = Pick<Cycle, 'startDate' | 'endDate'>;

/** Column of a date within a cycle row, counted from 1 on the cycle's first day. */
export function columnOf(startDate: DateKey, date: DateKey): number {
  return daysBetween(startDate, date) + 1;
}

/** Extents of a user's cycle row, given its last observation's date and today. */
export function rowExtents(
  cycle: RowCycle,
  lastDate: DateKey | undefined,
  today: DateKey,
): RowExtents {
  if (cycle.endDate !== undefined) {
    const length = daysBetween(cycle.startDate, cycle.endDate);
    return { closed: true, cycleExtent: length, placeholderExtent: length };
  }
  const cycleExtent = lastDate === undefined ? 1 : columnOf(cycle.startDate, lastDate);
  const placeholderExtent = Math.max(cycleExtent, columnOf(cycle.startDate, today));
  return { closed: false, cycleExtent, placeholderExtent };
}

/** Columns a row needs: the closed cycle's length, or for the open one its days up to today or its last observation. */
export function columnsNeeded(extents: RowExtents): number {
  return extents.closed ? extents.cycleExtent : extents.placeholderExtent;
}

/** Every row has the same width: the widest need, never fewer than 35 columns nor more than 366. */
export function columnCount(needs: readonly number[]): number {
  return Math.min(
    MAX_COLUMNS,
    needs.reduce((widest, need) => Math.max(widest, need), MIN_COLUMNS),
  );
}

/** Kind of every cell 1..N of a row, given the columns that hold a stamp. */
export function cellKinds(
  extents: RowExtents,
  stampColumns: ReadonlySet<number>,
  columns: number,
): CellKind[] {
  const kinds: CellKind[] = [];
  for (let d = 1; d <= columns; d++) kinds.push(cellKind(extents, stampColumns, d));
  return kinds;
}

function cellKind(extents: RowExtents, stampColumns: ReadonlySet<number>, d: number): CellKind {
  if (extents.closed && d > extents.cycleExtent) return 'beyond';
  if (stampColumns.has(d)) return 'stamp';
  if (d <= extents.placeholderExtent) return 'placeholder';
  return 'blank';
}

/** A sample row: its own length (or its day count), closed, and never any placeholders. */
export function sampleRowExtents(
  cycle: Pick<Cycle, 'length'>,
  observationCount: number,
): RowExtents {
  return { closed: true, cycleExtent: cycle.length ?? observationCount, placeholderExtent: 0 };
}
