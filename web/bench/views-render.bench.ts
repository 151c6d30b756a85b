// Render cost of the chart (at each zoom), calendar and insights screens on the 10-year chart, from
// the call to the end of layout, against putting the finished screen's HTML into an empty container
// with innerHTML and forcing layout. For the chart also the time until its first (newest) rows are
// in and laid out, against the same baseline.
import '../src/styles/index.css';
import { addDays, daysBetween, todayKey } from '../src/core/index';
import { cycleService, db, observationService } from '../src/core/store/index';
import { renderCalendarView, resetCalendarMonth } from '../src/screens/calendar/calendar-view';
import { renderChartView } from '../src/screens/chart/chart-view';
import { renderInsightsView } from '../src/screens/insights/insights-view';
import type { BenchContext } from './harness/measure';
import { median, ms, timeOnce } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 10;
const warmUps = 2;

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** Times of one run: to the end of layout after the work settles, and to the first cycle row's layout. */
interface Run {
  done: number;
  firstRows: number;
}

/**
 * Runs `work` and forces a layout of `root` after it; meanwhile a mutation observer notes when
 * the first chart row goes in and forces layout then too (the end time when no row ever does).
 */
async function timeRun(root: HTMLElement, work: () => unknown): Promise<Run> {
  await nextFrame();
  let rowsAt = Number.NaN;
  const watch = new MutationObserver(() => {
    if (!Number.isNaN(rowsAt) || !root.querySelector('.cycle-row')) return;
    void root.offsetHeight;
    rowsAt = performance.now();
  });
  watch.observe(root, { childList: true, subtree: true });
  const start = performance.now();
  await work();
  void root.offsetHeight;
  const end = performance.now();
  watch.disconnect();
  return { done: end - start, firstRows: (Number.isNaN(rowsAt) ? end : rowsAt) - start };
}

const ratio = (time: number, baseline: number) => `${(time / baseline).toFixed(2)}x baseline`;

/**
 * Renders and the innerHTML baseline take turns, so that both see the same load on a shared
 * machine; the figures are the medians of each.
 */
async function compare(
  root: HTMLElement,
  label: string,
  render: () => unknown,
  report: (line: string) => void,
  reads?: () => Promise<unknown>,
): Promise<void> {
  for (let i = 0; i < warmUps; i++) await timeRun(root, render);
  const html = root.innerHTML;
  const cells = root.querySelectorAll('*').length;
  const baseline = () => {
    root.replaceChildren();
    root.innerHTML = html;
  };
  await timeRun(root, baseline);
  const renders: Run[] = [];
  const baselines: number[] = [];
  const readTimes: number[] = [];
  for (let i = 0; i < runs; i++) {
    renders.push(await timeRun(root, render));
    baselines.push((await timeRun(root, baseline)).done);
    if (reads) readTimes.push(await timeOnce(reads));
  }
  const done = median(renders.map((run) => run.done));
  const base = median(baselines);
  report(
    `${label}: render median ${ms(done)}, innerHTML baseline median ${ms(base)}, ` +
      `${ratio(done, base)} (${cells} elements, ${runs} runs)`,
  );
  if (root.querySelector('.cycle-row')) {
    const firstRows = median(renders.map((run) => run.firstRows));
    report(
      `${label}, first rows: median ${ms(firstRows)}, ${ratio(firstRows, base)} of the whole chart`,
    );
  }
  if (reads) {
    const read = median(readTimes);
    report(`${label}, reading what it shows alone: median ${ms(read)}, ${ratio(read, base)}`);
  }
}

export default async function viewsRender({ root, report }: BenchContext): Promise<void> {
  await db.delete();
  await db.open();
  // Moved to end today, as for someone who charts every day: the current cycle then needs no
  // placeholders beyond its last day.
  const tenYears = tenYearChart();
  const shift = daysBetween(tenYears[tenYears.length - 1]!.date, todayKey());
  const chart = tenYears.map((day) => ({ ...day, date: addDays(day.date, shift) }));
  await db.observations.bulkAdd(chart);
  await cycleService.evaluateCycles();
  const cycles = await cycleService.getAll();
  report(`store: ${chart.length} observations, ${cycles.length} cycles`);

  // A floor under the chart's figures: reading its cycles and all their days, with nothing drawn.
  const readChart = () =>
    Promise.all([cycleService.getAll(), observationService.getFrom(cycles[0]!.startDate)]);

  root.classList.add('content', 'content--chart');
  root.style.width = '1100px';
  for (const zoom of ['normal', 'compact', 'trend']) {
    if (zoom === 'normal') localStorage.removeItem('chartZoom');
    else localStorage.setItem('chartZoom', zoom);
    await compare(root, `chart, ${zoom}`, () => renderChartView(root), report, readChart);
  }
  localStorage.removeItem('chartZoom');

  root.classList.remove('content--chart');
  // The calendar opens on today's month; step back to the last charted month so it has days to show.
  resetCalendarMonth();
  await renderCalendarView(root);
  const lastMonth = chart[chart.length - 1]!.date.slice(0, 7);
  for (let i = 0; i < 240 && !root.querySelector(`[data-date^="${lastMonth}"]`); i++) {
    const shown = root.querySelector('.calendar-title')?.textContent;
    root.querySelector<HTMLButtonElement>('.calendar-nav-btn')!.click();
    while (
      root.querySelector('.calendar-title')?.textContent === shown ||
      !root.querySelector('.calendar-jump')
    ) {
      await nextFrame();
    }
  }
  await compare(root, 'calendar, one charted month', () => renderCalendarView(root), report);
  await compare(root, 'insights', () => renderInsightsView(root), report);
}
