// The chart table: a header of day numbers and one row of cells per cycle, newest first.
// Core files rather than the core's index keep the store out of the share viewer, which draws this table.
import { addDays, type DateKey } from '../../core/date-key';
import { monthDayLabel } from '../../core/date-labels';
import type { Cycle, Observation } from '../../core/records';
import { el, type Attrs } from '../../ui/dom';
import { renderStamp } from '../../ui/stamp';
import { makeChartGrid } from './chart-grid-keys';
import { cellKinds, columnOf, columnsNeeded, type RowExtents } from './chart-geometry';

export interface ChartRow {
  /** Position in start-date order, the oldest cycle being 1. */
  number: number;
  cycle: Cycle;
  observations: Observation[];
  extents: RowExtents;
}

export interface ChartActions {
  onStamp: (observation: Observation) => void;
  /** Without it placeholders only mark the days, inert to clicks and keys. */
  onPlaceholder?: (date: DateKey) => void;
}

export interface ChartTable {
  table: HTMLTableElement;
  /** The last cell of the first (newest) row that holds a stamp. */
  lastStampCell: HTMLElement | undefined;
}

export function chartTable(
  rows: readonly ChartRow[],
  columns: number,
  actions: ChartActions,
): ChartTable {
  const body = el('tbody');
  let lastStampCell: HTMLElement | undefined;
  rows.forEach((row, i) => {
    const { tr, lastStamp } = cycleRow(row, columns, actions);
    if (i === 0) lastStampCell = lastStamp;
    body.append(tr);
  });
  const table = el(
    'table',
    { class: 'chart-table', 'aria-label': 'Cycles by day' },
    el('thead', {}, headerRow(columns)),
    body,
  );
  table.addEventListener('keydown', (event) => activateWithKeys(event));
  makeChartGrid(table, lastStampCell);
  return { table, lastStampCell };
}

function headerRow(columns: number): HTMLTableRowElement {
  const cells = [el('th', { scope: 'col' }, 'Cycle')];
  for (let d = 1; d <= columns; d++) cells.push(el('th', { scope: 'col' }, d));
  return el('tr', { class: 'chart-header' }, cells);
}

function cycleLabel(row: ChartRow): HTMLElement {
  const { cycle } = row;
  return el(
    'div',
    { class: 'cycle-label' },
    el('span', { class: 'cycle-label-num' }, `#${row.number}`),
    el('span', { class: 'cycle-label-date' }, monthDayLabel(cycle.startDate)),
    typeof cycle.length === 'number' &&
      el('span', { class: 'cycle-label-len' }, `${cycle.length}d`),
  );
}

function cycleRow(row: ChartRow, columns: number, actions: ChartActions) {
  const byColumn = new Map<number, Observation>();
  for (const observation of row.observations) {
    byColumn.set(columnOf(row.cycle.startDate, observation.date), observation);
  }
  const tr = el(
    'tr',
    { class: 'cycle-row' },
    el('th', { scope: 'row', class: 'cycle-label-cell' }, cycleLabel(row)),
  );
  let lastStamp: HTMLElement | undefined;
  const kinds = cellKinds(row.extents, new Set(byColumn.keys()), columns);
  for (const [i, kind] of kinds.entries()) {
    const d = i + 1;
    if (kind === 'stamp') {
      lastStamp = stampCell(byColumn.get(d)!, actions);
      tr.append(lastStamp);
    } else if (kind === 'placeholder') {
      tr.append(el('td', {}, placeholder(addDays(row.cycle.startDate, i), actions)));
    } else {
      // Beyond-the-cycle and blank cells only ever end a row: one cell spans them all.
      tr.append(
        el('td', { class: kind === 'beyond' ? 'chart-empty' : null, colspan: columns - i }),
      );
      break;
    }
  }
  const hidden = columnsNeeded(row.extents) - columns;
  if (hidden > 0)
    tr.append(el('td', { class: 'chart-overflow' }, `+${hidden.toLocaleString('en-US')} days`));
  return { tr, lastStamp };
}

function stampCell(observation: Observation, actions: ChartActions): HTMLElement {
  const stamp = renderStamp(observation, {
    showDate: observation.date,
    showCode: true,
    onClick: () => actions.onStamp(observation),
  });
  stamp.dataset.focusKey = `day-${observation.date}`;
  return el('td', observation.isPeakDay === true ? { class: 'chart-peak-col' } : {}, stamp);
}

/**
 * An empty dashed circle for a day not yet recorded; with `onPlaceholder` it is a button that
 * opens the dialog for that date.
 */
function placeholder(date: DateKey, actions: ChartActions): HTMLElement {
  const label = monthDayLabel(date);
  const { onPlaceholder } = actions;
  const control: Attrs = onPlaceholder
    ? {
        role: 'button',
        tabindex: 0,
        'aria-label': `Record ${label}`,
        'data-focus-key': `day-${date}`,
        onclick: () => onPlaceholder(date),
      }
    : {};
  return el(
    'div',
    { class: 'stamp chart-placeholder', ...control },
    el('span', { class: 'stamp-day' }, label),
    el('span', { class: 'stamp-circle' }),
  );
}

/** Enter and Space work on a placeholder as a click does (stamps handle their own keys). */
function activateWithKeys(event: KeyboardEvent): void {
  if (event.defaultPrevented || (event.key !== 'Enter' && event.key !== ' ')) return;
  const target = event.target as HTMLElement;
  if (!target.matches('.chart-placeholder')) return;
  event.preventDefault();
  target.click();
}
