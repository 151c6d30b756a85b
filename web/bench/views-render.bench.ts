// Render cost of the chart (at each zoom), calendar and insights screens on the 10-year chart, from
// the call to the end of layout, against putting the finished screen's HTML into an empty container
// with innerHTML and forcing layout.
import '../src/styles/index.css';
import { addDays, cycleService, daysBetween, db, todayKey } from '../src/core/index';
import { renderCalendarView, resetCalendarMonth } from '../src/screens/calendar/calendar-view';
import { renderChartView } from '../src/screens/chart/chart-view';
import { renderInsightsView } from '../src/screens/insights/insights-view';
import type { BenchContext } from './harness/measure';
import { median, ms } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 10;
const warmUps = 2;

const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

/** Median time of `work` followed by a forced layout of `root`, after warm-ups. */
async function timeRenders(root: HTMLElement, work: () => unknown): Promise<number> {
  const times: number[] = [];
  for (let i = 0; i < warmUps + runs; i++) {
    await nextFrame();
    const start = performance.now();
    await work();
    void root.offsetHeight;
    const end = performance.now();
    if (i >= warmUps) times.push(end - start);
  }
  return median(times);
}

async function compare(
  root: HTMLElement,
  label: string,
  render: () => unknown,
  report: (line: string) => void,
): Promise<void> {
  const rendered = await timeRenders(root, render);
  const html = root.innerHTML;
  const cells = root.querySelectorAll('*').length;
  const baseline = await timeRenders(root, () => {
    root.replaceChildren();
    root.innerHTML = html;
  });
  report(
    `${label}: render median ${ms(rendered)}, innerHTML baseline median ${ms(baseline)}, ` +
      `${(rendered / baseline).toFixed(2)}x baseline (${cells} elements, ${runs} runs)`,
  );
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

  root.classList.add('content', 'content--chart');
  root.style.width = '1100px';
  for (const zoom of ['normal', 'compact', 'trend']) {
    if (zoom === 'normal') localStorage.removeItem('chartZoom');
    else localStorage.setItem('chartZoom', zoom);
    await compare(root, `chart, ${zoom}`, () => renderChartView(root), report);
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
