// The home screen: the user's cycles as the chart, or the sample chart, or the empty state.
import { todayKey, type Cycle, type DateKey, type Observation } from '../../core';
import { cycleService, observationService } from '../../core/store';
import '../../styles/chart.css';
import { accountState } from '../../ui/account-chip';
import { el } from '../../ui/dom';
import { backupReminderShown } from '../../files/backup-reminder';
import { backupReminderStrip } from './backup-reminder-strip';
import { keepingFocus, returnFocus } from '../../ui/focus-keys';
import { claimRender } from '../../ui/latest-render';
import { nextTask } from '../../ui/next-task';
import {
  openObservationDialog,
  type ObservationDialogSource,
} from '../../ui/entry-dialog/entry-dialog';
import {
  columnCount,
  columnsNeeded,
  rowExtents,
  sampleRowExtents,
} from '../../ui/chart/chart-geometry';
import { chartLegend, sampleLegend } from '../../ui/chart/chart-legend';
import { firstRowCount, rowBatches, type RowBatch } from '../../ui/chart/chart-batches';
import {
  chartTable,
  type ChartActions,
  type ChartRow,
  type ChartTable,
} from '../../ui/chart/chart-table';
import { chartToolbar } from '../../ui/chart/chart-toolbar';
import { readChartZoom, writeChartZoom, type ChartZoom } from '../../ui/chart/chart-zoom';
import {
  allSampleObservations,
  deleteSampleObservation,
  getSampleChartData,
  saveSampleObservation,
  type SampleChartData,
} from '../../ui/chart/sample-chart-data';

const FORCE_SAMPLE = 'forceSampleChart';
const SAMPLE_DISMISSED = 'sampleDismissed';

/**
 * Draws the chart screen. A long chart shows its newest rows first and adds the older ones when
 * they are built; the returned promise settles once every row is in (or the render was replaced).
 */
export async function renderChartView(container: HTMLElement): Promise<void> {
  const current = claimRender(container);
  container.replaceChildren();
  if (localStorage.getItem(FORCE_SAMPLE) === 'true') {
    renderSampleChart(container);
    return;
  }
  const cycles = await quietly(cycleService.getAll());
  if (!cycles || !current()) return;
  if (cycles.length === 0) {
    if (localStorage.getItem(SAMPLE_DISMISSED)) showEmptyState(container);
    else renderSampleChart(container);
    return;
  }
  await renderUserChart(container, cycles, current);
}

/** A store read that fails leaves the view as far as it was built, without a message. */
async function quietly<T>(read: Promise<T>): Promise<T | undefined> {
  try {
    return await read;
  } catch {
    return undefined;
  }
}

/** The rows of a batch, newest first, from the days read for it. */
function batchRows(
  cycles: readonly Cycle[],
  batch: RowBatch,
  days: readonly Observation[],
  today: DateKey,
): ChartRow[] {
  const byCycle = new Map<number, Observation[]>(batch.cycles.map((i) => [cycles[i]!.id!, []]));
  for (const day of days) {
    if (day.cycleId !== undefined) byCycle.get(day.cycleId)?.push(day);
  }
  return batch.cycles.map((i) => {
    const cycle = cycles[i]!;
    const observations = byCycle.get(cycle.id!)!;
    const extents = rowExtents(cycle, observations.at(-1)?.date, today);
    return { number: i + 1, cycle, observations, extents };
  });
}

async function renderUserChart(
  container: HTMLElement,
  cycles: Cycle[],
  current: () => boolean,
): Promise<void> {
  const today = todayKey();
  const zoom = readChartZoom();
  const [first, ...later] = rowBatches(cycles, firstRowCount(zoom, window.innerHeight));
  const remind = backupReminderShown(accountState().loggedIn).catch(() => false);
  const firstDays = await quietly(observationService.getFrom(first!.from, first!.before));
  const reminder = await remind;
  if (!firstDays || !current()) return;
  const rows = batchRows(cycles, first!, firstDays, today);
  // Cycles after the first batch are closed: their width needs no days.
  const laterNeeds = later.flatMap((batch) =>
    batch.cycles.map((i) => columnsNeeded(rowExtents(cycles[i]!, undefined, today))),
  );
  const columns = columnCount([...rows.map((row) => columnsNeeded(row.extents)), ...laterNeeds]);
  // Saving or deleting a day redraws the screen showing (see redrawOnDayChanges).
  const actions: ChartActions = {
    onStamp: (observation) =>
      openObservationDialog({ date: observation.date, existing: observation }),
    onPlaceholder: (date) => openObservationDialog({ date }),
  };
  container.append(
    ...(reminder ? [backupReminderStrip(container)] : []),
    chartLegend(),
    chartToolbar(zoom, (mode) => chooseZoom(container, mode, () => renderChartView(container))),
  );
  const chart = placeChart(container, rows, columns, actions, zoom);
  // The older batches' reads start together once the first rows are in; the store answers each
  // while the batches before it are being built.
  const reads = later.map((batch) => observationService.getFrom(batch.from, batch.before));
  for (const read of reads) read.catch(() => undefined);
  // The older rows are built apart from the page between pieces of input and drawing, and go in
  // together, so the table is laid out once more rather than once per piece.
  const older = document.createDocumentFragment();
  for (const [i, batch] of later.entries()) {
    await nextTask();
    const days = await quietly(reads[i]!);
    if (!current()) return;
    if (!days) break;
    older.append(chart.moreRows(batchRows(cycles, batch, days, today)));
  }
  chart.table.tBodies[0]!.append(older);
}

/** Draws the built-in sample, which edits only its in-memory copy. */
export function renderSampleChart(container: HTMLElement): void {
  claimRender(container);
  const data = getSampleChartData();
  const rows: ChartRow[] = data.cycles.map((cycle, i) => {
    const observations = data.observationsByCycle.get(cycle.id!) ?? [];
    return {
      number: i + 1,
      cycle,
      observations,
      extents: sampleRowExtents(cycle, observations.length),
    };
  });
  const columns = columnCount(data.cycles.map((cycle) => cycle.length ?? 0));
  // Sample edits stay in memory and announce nothing, so the sample redraws itself.
  const again = () => void keepingFocus(container, () => renderChartView(container));
  const actions: ChartActions = {
    onStamp: (observation) =>
      openObservationDialog({
        date: observation.date,
        existing: observation,
        onClose: again,
        source: sampleSource(data),
      }),
    onPlaceholder: () => undefined,
  };
  const zoom = readChartZoom();
  const redrawSample = () => {
    container.replaceChildren();
    renderSampleChart(container);
  };
  container.append(
    sampleBanner(container),
    sampleLegend(),
    chartToolbar(zoom, (mode) => chooseZoom(container, mode, redrawSample)),
  );
  placeChart(container, rows.reverse(), columns, actions, zoom);
}

/** The dialog's stand-in for the store while it edits a sample day. */
function sampleSource(data: SampleChartData): ObservationDialogSource {
  return {
    observations: allSampleObservations(data),
    onSave: (edited) => saveSampleObservation(data, edited),
    onDelete: (date) => deleteSampleObservation(data, date),
  };
}

/** Stores the mode and redraws; focus then sits on the chosen mode's button. */
async function chooseZoom(
  container: HTMLElement,
  mode: ChartZoom,
  redraw: () => void | Promise<void>,
): Promise<void> {
  writeChartZoom(mode);
  await redraw();
  returnFocus(container, `zoom-${mode}`);
}

function placeChart(
  container: HTMLElement,
  rows: ChartRow[],
  columns: number,
  actions: ChartActions,
  zoom: ChartZoom,
): ChartTable {
  const chart = chartTable(rows, columns, actions);
  const { table, lastStampCell } = chart;
  const scroller = el(
    'div',
    { class: 'chart-container', 'data-zoom': zoom === 'normal' ? null : zoom },
    table,
  );
  // The label column casts its shadow only while days are scrolled beneath it.
  scroller.addEventListener(
    'scroll',
    () => scroller.classList.toggle('is-scrolled', scroller.scrollLeft > 0),
    { passive: true },
  );
  container.append(scroller);
  if (lastStampCell) requestAnimationFrame(() => scrollToCell(scroller, lastStampCell));
  return chart;
}

/** Brings the newest row's latest stamp 20px inside the container's right edge. */
function scrollToCell(scroller: HTMLElement, cell: HTMLElement): void {
  scroller.scrollLeft = Math.max(0, cell.offsetLeft + cell.offsetWidth - scroller.clientWidth + 20);
}

function sampleBanner(container: HTMLElement): HTMLElement {
  const forced = localStorage.getItem(FORCE_SAMPLE) === 'true';
  const onclick = forced
    ? () => {
        localStorage.removeItem(FORCE_SAMPLE);
        void renderChartView(container);
      }
    : () => {
        localStorage.setItem(SAMPLE_DISMISSED, 'true');
        claimRender(container);
        container.replaceChildren();
        showEmptyState(container);
      };
  return el(
    'section',
    { class: 'sample-banner' },
    el('h2', { class: 'sample-banner-title' }, 'Sample Chart'),
    el(
      'p',
      { class: 'sample-banner-text' },
      'This is an example of what your chart will look like. Tap the + button to record your first observation and start tracking.',
    ),
    el(
      'button',
      { type: 'button', class: 'btn btn-secondary sample-banner-btn', onclick },
      forced ? 'Show my chart' : 'Dismiss Sample',
    ),
  );
}

function showEmptyState(container: HTMLElement): void {
  container.append(
    el(
      'div',
      { class: 'empty-state' },
      el('h2', {}, 'No Observations Yet'),
      el('p', {}, 'Tap the + button to record your first observation.'),
    ),
  );
}
