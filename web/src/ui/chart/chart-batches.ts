// A long chart is read and drawn in pieces, newest cycles first: the rows on screen come at once,
// the older ones follow.
import type { Cycle, DateKey } from '../../core';
import type { ChartZoom } from './chart-zoom';

/** Cycles read and drawn together, newest first, with the span of days that holds theirs. */
export interface RowBatch {
  /** Indices into the cycles in start-date order, newest first. */
  cycles: number[];
  /** The oldest of the batch's cycles starts here. */
  from: DateKey;
  /** The next newer batch starts here; the newest batch runs on without end. */
  before?: DateKey;
}

/** Older cycles are read and built this many at a time. */
export const LATER_BATCH = 16;

/** A little less than a chart row's height with its spacing at each zoom, so the first batch fills the window. */
const rowHeightAtMost: Record<ChartZoom, number> = { normal: 90, compact: 70, trend: 40 };

/** How many of the newest rows fill a window `height` pixels tall at a zoom, with one to spare. */
export function firstRowCount(zoom: ChartZoom, height: number): number {
  return Math.ceil(height / rowHeightAtMost[zoom]) + 1;
}

/**
 * Splits cycles (in start-date order) into batches, newest first. The first holds at least `first`
 * cycles and every cycle without an end, whose width depends on its days; the others hold closed
 * cycles only, so the chart's column count is known once the first batch is read.
 */
export function rowBatches(cycles: readonly Cycle[], first: number): RowBatch[] {
  let size = Math.max(1, first);
  cycles.forEach((cycle, i) => {
    if (cycle.endDate === undefined) size = Math.max(size, cycles.length - i);
  });
  const batches: RowBatch[] = [];
  let end = cycles.length;
  while (end > 0) {
    const start = Math.max(0, end - (batches.length === 0 ? size : LATER_BATCH));
    const indices: number[] = [];
    for (let i = end - 1; i >= start; i--) indices.push(i);
    const batch: RowBatch = { cycles: indices, from: cycles[start]!.startDate };
    const before = cycles[end]?.startDate;
    if (before !== undefined) batch.before = before;
    batches.push(batch);
    end = start;
  }
  return batches;
}
