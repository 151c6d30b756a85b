// The chart table: a header of day numbers and one row of cells per cycle, newest first; a cycle
// longer than the columns continues on the rows below its own.
import { addDays, type DateKey } from '../../core/date-key';
import { monthDayLabel } from '../../core/date-labels';
import type { Cycle, Observation } from '../../core/records';
import { el, type Attrs } from '../dom';
import { renderStamp } from '../stamp';
import { daySelector, makeChartGrid } from './chart-grid-keys';
import { cellKinds, columnOf, rowPieces, type RowExtents, type RowPiece } from './chart-geometry';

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
  /**
   * Builds further (older) rows apart from the page, for the end of the table's body: a long chart
   * shows its newest rows first and adds the rest in one piece once they are built.
   */
  moreRows(rows: readonly ChartRow[]): DocumentFragment;
}

/** What a tap on a day does: the stamp's observation to edit, or the placeholder's date to record. */
type DayTaps = WeakMap<Element, Observation | DateKey>;

/** What the rows' days need: the taps to fill in, and whether placeholders are buttons. */
interface RowDays {
  taps: DayTaps;
  placeholdersAct: boolean;
}

export function chartTable(
  rows: readonly ChartRow[],
  columns: number,
  actions: ChartActions,
): ChartTable {
  const taps: DayTaps = new WeakMap();
  const days: RowDays = { taps, placeholdersAct: actions.onPlaceholder !== undefined };
  const body = el('tbody');
  let lastStampCell: HTMLElement | undefined;
  rows.forEach((row, i) => {
    const { trs, lastStamp } = cycleRows(row, columns, days);
    if (i === 0) lastStampCell = lastStamp;
    body.append(...trs);
  });
  const table = el(
    'table',
    { class: 'chart-table', 'aria-label': 'Cycles by day' },
    el('thead', {}, headerRow(columns)),
    body,
  );
  // One listener for every day of the table, also for rows added later.
  table.addEventListener('click', (event) => tapDay(event, taps, actions));
  table.addEventListener('keydown', (event) => activateWithKeys(event));
  makeChartGrid(table, lastStampCell);
  const moreRows = (more: readonly ChartRow[]) => {
    const fragment = document.createDocumentFragment();
    for (const row of more) fragment.append(...cycleRows(row, columns, days).trs);
    return fragment;
  };
  return { table, lastStampCell, moreRows };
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

/** The label of a row that carries a cycle on from the rows above, from its first day. */
function continuedLabel(row: ChartRow, firstDay: number): HTMLElement {
  return el(
    'div',
    { class: 'cycle-label' },
    el('span', { class: 'cycle-label-num' }, `#${row.number}`),
    el('span', { class: 'cycle-label-date' }, 'continued'),
    el('span', { class: 'cycle-label-len' }, `from day ${dayNumber(firstDay)}`),
  );
}

/** A cycle row's observations by the column (day of the cycle) they sit in. */
interface RowDaysByColumn {
  row: ChartRow;
  byColumn: Map<number, Observation>;
  stampColumns: Set<number>;
}

/** The table rows of one cycle: its own, then the rows that continue a cycle longer than N days. */
function cycleRows(row: ChartRow, columns: number, days: RowDays) {
  const byColumn = new Map<number, Observation>();
  for (const observation of row.observations) {
    byColumn.set(columnOf(row.cycle.startDate, observation.date), observation);
  }
  const cycle: RowDaysByColumn = { row, byColumn, stampColumns: new Set(byColumn.keys()) };
  const trs: HTMLTableRowElement[] = [];
  let lastStamp: HTMLElement | undefined;
  for (const piece of rowPieces(row.extents, cycle.stampColumns, columns)) {
    const tr = pieceRow(row, piece, columns);
    if (piece.kind === 'days')
      lastStamp = fillDays(tr, cycle, piece.offset, columns, days) ?? lastStamp;
    trs.push(tr);
  }
  return { trs, lastStamp };
}

/** A row with its label, and for a gap the one cell that tells which days it folds. */
function pieceRow(row: ChartRow, piece: RowPiece, columns: number): HTMLTableRowElement {
  const first = piece.kind === 'days' ? piece.offset + 1 : piece.from;
  const tr = el(
    'tr',
    {
      class: first === 1 ? 'cycle-row' : 'cycle-row cycle-row-continued',
      'data-cycle': row.number,
    },
    el(
      'th',
      { scope: 'row', class: 'cycle-label-cell' },
      first === 1 ? cycleLabel(row) : continuedLabel(row, first),
    ),
  );
  if (piece.kind === 'gap') {
    const text = `Days ${dayNumber(piece.from)}–${dayNumber(piece.to)}: nothing recorded`;
    tr.append(el('td', { class: 'chart-gap', colspan: columns }, el('span', {}, text)));
  }
  return tr;
}

function dayNumber(day: number): string {
  return day.toLocaleString('en-US');
}

/** Fills a row with the cells of its days; returns the last one that holds a stamp. */
function fillDays(
  tr: HTMLTableRowElement,
  cycle: RowDaysByColumn,
  offset: number,
  columns: number,
  days: RowDays,
): HTMLElement | undefined {
  let lastStamp: HTMLElement | undefined;
  const kinds = cellKinds(cycle.row.extents, cycle.stampColumns, columns, offset);
  for (const [i, kind] of kinds.entries()) {
    const d = offset + i + 1;
    if (kind === 'stamp') {
      lastStamp = stampCell(cycle.byColumn.get(d)!, days.taps);
      tr.append(lastStamp);
    } else if (kind === 'placeholder') {
      tr.append(el('td', {}, placeholder(addDays(cycle.row.cycle.startDate, d - 1), days)));
    } else {
      // Beyond-the-cycle and blank cells only ever end a row: one cell spans them all.
      tr.append(
        el('td', { class: kind === 'beyond' ? 'chart-empty' : null, colspan: columns - i }),
      );
      break;
    }
  }
  return lastStamp;
}

/** A stamp cell; the grid makes one day of the table its tab stop, so days start out of the tab order. */
function stampCell(observation: Observation, taps: DayTaps): HTMLElement {
  const stamp = renderStamp(observation, { showDate: observation.date, showCode: true });
  stamp.classList.add('stamp-clickable');
  stamp.tabIndex = -1;
  stamp.dataset.focusKey = `day-${observation.date}`;
  taps.set(stamp, observation);
  const cell = document.createElement('td');
  if (observation.isPeakDay === true) cell.className = 'chart-peak-col';
  cell.append(stamp);
  return cell;
}

/**
 * An empty dashed circle for a day not yet recorded: a button that opens the dialog for that date,
 * or only a mark where the table has no `onPlaceholder`.
 */
function placeholder(date: DateKey, days: RowDays): HTMLElement {
  const label = monthDayLabel(date);
  const control: Attrs = days.placeholdersAct
    ? {
        role: 'button',
        tabindex: -1,
        'aria-label': `Record ${label}`,
        'data-focus-key': `day-${date}`,
      }
    : {};
  const node = el(
    'div',
    { class: 'stamp chart-placeholder', ...control },
    el('span', { class: 'stamp-day' }, label),
    el('span', { class: 'stamp-circle' }),
  );
  if (days.placeholdersAct) days.taps.set(node, date);
  return node;
}

function tapDay(event: MouseEvent, taps: DayTaps, actions: ChartActions): void {
  const day = (event.target as Element).closest(daySelector);
  const tap = day && taps.get(day);
  if (tap === undefined || tap === null) return;
  if (typeof tap === 'string') actions.onPlaceholder?.(tap);
  else actions.onStamp(tap);
}

/** Enter and Space work on a day as a click does. */
function activateWithKeys(event: KeyboardEvent): void {
  if (event.defaultPrevented || (event.key !== 'Enter' && event.key !== ' ')) return;
  const target = event.target as HTMLElement;
  if (!target.matches(daySelector)) return;
  event.preventDefault();
  target.click();
}
