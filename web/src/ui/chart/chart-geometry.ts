// Where each day of a cycle row goes: column count, the row's extents and the kind of every cell.
// The core's own file rather than its index, as in chart-table.ts.
import { daysBetween, type DateKey } from '../../core/date-key';
import type { Cycle } from '../../core/records';

export const MIN_COLUMNS = 35;
/**
 * No chart is drawn wider than a year of columns: one mistyped year would otherwise make every row
 * tens of thousands of cells wide and freeze the page. A longer cycle continues on further rows.
 */
export const MAX_COLUMNS = 366;

/** The extents of one row: L ends the cycle's own days, R the days that get placeholders. */
export interface RowExtents {
  closed: boolean;
  cycleExtent: number;
  placeholderExtent: number;
}

export type CellKind = 'beyond' | 'stamp' | 'placeholder' | 'blank';

/**
 * One table row of a cycle: the `columns` days after `offset`, or a gap that folds whole rows
 * without a recorded day into one line (days `from` to `to`).
 */
export type RowPiece = { kind: 'days'; offset: number } | { kind: 'gap'; from: number; to: number };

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

/** Kind of every cell of a row, the days `offset` + 1 to `offset` + N, given the days that hold a stamp. */
export function cellKinds(
  extents: RowExtents,
  stampColumns: ReadonlySet<number>,
  columns: number,
  offset = 0,
): CellKind[] {
  const kinds: CellKind[] = [];
  for (let d = offset + 1; d <= offset + columns; d++)
    kinds.push(cellKind(extents, stampColumns, d));
  return kinds;
}

/**
 * The rows a cycle takes: one of N days, and for a cycle longer than N the rows that continue it.
 * A continuing row is drawn when it holds a recorded day or is the last of the open cycle (today
 * or its latest day is there); runs of other rows fold into one gap, so a mistyped year costs a
 * line rather than a thousand rows of empty days.
 */
export function rowPieces(
  extents: RowExtents,
  stampColumns: ReadonlySet<number>,
  columns: number,
): RowPiece[] {
  const days = columnsNeeded(extents);
  const count = Math.max(1, Math.ceil(days / columns));
  const shown = new Set([0]);
  // A day outside the cycle's own (only a malformed shared copy has one) starts no row.
  for (const d of stampColumns) if (d >= 1 && d <= days) shown.add(Math.floor((d - 1) / columns));
  if (!extents.closed) shown.add(count - 1);
  const pieces: RowPiece[] = [];
  let end = 0;
  for (const p of [...shown].sort((a, b) => a - b)) {
    if (p * columns > end) pieces.push({ kind: 'gap', from: end + 1, to: p * columns });
    pieces.push({ kind: 'days', offset: p * columns });
    end = (p + 1) * columns;
  }
  if (days > end) pieces.push({ kind: 'gap', from: end + 1, to: days });
  return pieces;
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
