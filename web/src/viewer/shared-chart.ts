// The shared chart page: whose chart, when it was last synced, the legend, the zoom bar, the grid
// of cycles with the viewer's own rules, and the closing notes.
import type { SharePayload } from '../core/share-payload';
import { chartLegend } from '../ui/chart/chart-legend';
import { chartTable } from '../ui/chart/chart-table';
import { chartToolbar } from '../ui/chart/chart-toolbar';
import { readChartZoom, writeChartZoom } from '../ui/chart/chart-zoom';
import { el } from '../ui/dom';
import { returnFocus } from '../ui/focus-keys';
import { sharedPatternExplanation } from './shared-legend';
import { openSharedObservationDialog } from './shared-observation-dialog';
import { sharedRows } from './shared-rows';

export interface SharedChart {
  payload: SharePayload;
  updatedAt: string | undefined;
}

function heading(firstName: string): string {
  return firstName === '' ? 'Shared Chart' : `${firstName}'s Chart`;
}

function lastUpdated(updatedAt: string | undefined): HTMLElement | null {
  const time = updatedAt === undefined ? NaN : Date.parse(updatedAt);
  if (Number.isNaN(time)) return null;
  return el('p', { class: 'shared-updated' }, `Last updated: ${new Date(time).toLocaleString()}`);
}

/** The grid, without the chart view's scroll to the newest day. */
function grid(payload: SharePayload): HTMLElement {
  const { rows, columns } = sharedRows(payload);
  const { table } = chartTable(rows, columns, { onStamp: openSharedObservationDialog });
  for (const stamp of table.querySelectorAll('.stamp-clickable')) {
    stamp.setAttribute('role', 'button');
    stamp.setAttribute('aria-haspopup', 'dialog');
    stamp.setAttribute('title', 'View observation details');
  }
  const zoom = readChartZoom();
  return el(
    'div',
    { class: 'chart-container', 'data-zoom': zoom === 'normal' ? null : zoom },
    table,
  );
}

function chartPart(chart: SharedChart, redraw: () => void): HTMLElement[] {
  const { payload } = chart;
  if (payload.cycles.length === 0) {
    return [
      el(
        'div',
        { class: 'empty-state' },
        el('h2', {}, 'No Data'),
        el('p', {}, 'No chart data has been synced yet.'),
      ),
    ];
  }
  const toolbar = chartToolbar(readChartZoom(), (mode) => {
    writeChartZoom(mode);
    redraw();
  });
  return [
    chartLegend({ symbols: true, explanation: sharedPatternExplanation }),
    toolbar,
    grid(payload),
  ];
}

function closingNotes(): HTMLElement[] {
  return [
    el(
      'div',
      { class: 'disclaimer' },
      el(
        'p',
        {},
        'This is a shared read-only view of a Creighton Model chart. This app is a personal charting tool and is not a substitute for instruction from a certified FertilityCare Practitioner.',
      ),
      el(
        'p',
        { class: 'shared-trademark' },
        'This app is not affiliated with, endorsed by, or sponsored by FertilityCare Centers of America, Creighton University, or the Saint Paul VI Institute. Creighton Model FertilityCare™ System is a trademark of FertilityCare Centers of America.',
      ),
    ),
    el('p', { class: 'shared-home' }, el('a', { href: '/' }, 'Start tracking with Vespane')),
  ];
}

/** Draws the whole page into the container; a zoom choice draws it again. */
export function renderSharedChart(container: HTMLElement, chart: SharedChart): void {
  const redraw = () => {
    renderSharedChart(container, chart);
    returnFocus(container, `zoom-${readChartZoom()}`);
  };
  const page = [
    el(
      'header',
      { class: 'header' },
      el('h1', { class: 'shared-title' }, heading(chart.payload.firstName)),
    ),
    el(
      'main',
      { class: 'content shared-content' },
      lastUpdated(chart.updatedAt),
      chartPart(chart, redraw),
      closingNotes(),
    ),
  ];
  container.replaceChildren(...page);
}
