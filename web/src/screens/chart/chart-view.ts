// The home screen: the user's cycles as the chart, or the sample chart, or the empty state.
import {
  cycleService,
  observationService,
  todayKey,
  type Cycle,
  type Observation,
} from '../../core';
import '../../styles/chart.css';
import { el } from '../../ui/dom';
import { keepingFocus, returnFocus } from '../../ui/focus-keys';
import { claimRender } from '../../ui/latest-render';
import { openObservationDialog, type ObservationDialogSource } from '../entry-dialog/entry-dialog';
import { columnCount, columnsNeeded, rowExtents, sampleRowExtents } from './chart-geometry';
import { chartLegend, sampleLegend } from './chart-legend';
import { chartTable, type ChartActions, type ChartRow } from './chart-table';
import { chartToolbar } from './chart-toolbar';
import { readChartZoom, writeChartZoom, type ChartZoom } from './chart-zoom';
import {
  allSampleObservations,
  deleteSampleObservation,
  getSampleChartData,
  saveSampleObservation,
  type SampleChartData,
} from './sample-chart-data';

const FORCE_SAMPLE = 'forceSampleChart';
const SAMPLE_DISMISSED = 'sampleDismissed';

export async function renderChartView(container: HTMLElement): Promise<void> {
  const current = claimRender(container);
  container.replaceChildren();
  if (localStorage.getItem(FORCE_SAMPLE) === 'true') {
    renderSampleChart(container);
    return;
  }
  const read = await readChart();
  if (!read || !current()) return;
  const { cycles, days } = read;
  if (cycles.length === 0) {
    if (localStorage.getItem(SAMPLE_DISMISSED)) showEmptyState(container);
    else renderSampleChart(container);
    return;
  }
  renderUserChart(container, cycles, days);
}

/** All cycles in start order with each one's days; undefined when the store cannot be read. */
async function readChart(): Promise<{ cycles: Cycle[]; days: Observation[][] } | undefined> {
  try {
    const [cycles, all] = await Promise.all([cycleService.getAll(), observationService.getAll()]);
    return { cycles, days: groupByCycle(cycles, all) };
  } catch {
    // A failed read leaves the view as far as it was built, without a message.
    return undefined;
  }
}

/** Each cycle's days in date order, from one read of all days (one query per cycle costs far more). */
function groupByCycle(cycles: Cycle[], all: Observation[]): Observation[][] {
  const byCycle = new Map<number, Observation[]>(cycles.map((cycle) => [cycle.id!, []]));
  for (const day of all) {
    if (day.cycleId !== undefined) byCycle.get(day.cycleId)?.push(day);
  }
  return cycles.map((cycle) => byCycle.get(cycle.id!)!);
}

function renderUserChart(container: HTMLElement, cycles: Cycle[], days: Observation[][]): void {
  const today = todayKey();
  const rows: ChartRow[] = cycles.map((cycle, i) => {
    const observations = days[i]!;
    const extents = rowExtents(cycle, observations.at(-1)?.date, today);
    return { number: i + 1, cycle, observations, extents };
  });
  const columns = columnCount(rows.map((row) => columnsNeeded(row.extents)));
  // Saving or deleting a day redraws the screen showing (see redrawOnDayChanges).
  const actions: ChartActions = {
    onStamp: (observation) =>
      openObservationDialog({ date: observation.date, existing: observation }),
    onPlaceholder: (date) => openObservationDialog({ date }),
  };
  const zoom = readChartZoom();
  container.append(
    chartLegend(),
    chartToolbar(zoom, (mode) => chooseZoom(container, mode, () => renderChartView(container))),
  );
  placeChart(container, rows.reverse(), columns, actions, zoom);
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
): void {
  const { table, lastStampCell } = chartTable(rows, columns, actions);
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
