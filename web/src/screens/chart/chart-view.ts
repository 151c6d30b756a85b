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
    const cycles = await cycleService.getAll();
    const days = await Promise.all(cycles.map((cycle) => observationService.getByCycle(cycle.id!)));
    return { cycles, days };
  } catch {
    // A failed read leaves the view as far as it was built, without a message.
    return undefined;
  }
}

function renderUserChart(container: HTMLElement, cycles: Cycle[], days: Observation[][]): void {
  const today = todayKey();
  const rows: ChartRow[] = cycles.map((cycle, i) => {
    const observations = days[i]!;
    const extents = rowExtents(cycle, observations.at(-1)?.date, today);
    return { number: i + 1, cycle, observations, extents };
  });
  const columns = columnCount(rows.map((row) => columnsNeeded(row.extents)));
  const again = () => void renderChartView(container);
  const actions: ChartActions = {
    onStamp: (observation) =>
      openObservationDialog({ date: observation.date, existing: observation, onClose: again }),
    onPlaceholder: (date) => openObservationDialog({ date, onClose: again }),
  };
  const zoom = readChartZoom();
  container.append(
    chartLegend(),
    chartToolbar(zoom, (mode) => chooseZoom(mode, again)),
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
  const again = () => void renderChartView(container);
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
    chartToolbar(zoom, (mode) => chooseZoom(mode, redrawSample)),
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

function chooseZoom(mode: ChartZoom, redraw: () => void): void {
  writeChartZoom(mode);
  redraw();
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
