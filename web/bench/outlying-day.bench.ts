// The longest the chart blocks the page with mistyped years in the store (a day in 1926 and one in
// year 0006 beside two years of days ending today), against the same chart without them. Every
// render must stay under a second, whatever the dates. (Ten-year charts are views-render's job.)
import '../src/styles/index.css';
import { addDays, daysBetween, todayKey } from '../src/core/index';
import { cycleService, db } from '../src/core/store/index';
import type { Observation } from '../src/core/index';
import { renderChartView } from '../src/screens/chart/chart-view';
import type { BenchContext } from './harness/measure';
import { median, ms, timeOnce } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 5;
const limitMs = 1000;

async function fillStore(days: Observation[]): Promise<void> {
  await db.delete();
  await db.open();
  await db.observations.bulkAdd(days);
  await cycleService.evaluateCycles();
}

/** Median time of rendering the chart and laying it out, and the longest task that blocked input. */
async function timeChart(root: HTMLElement): Promise<{ median: number; longestTask: number }> {
  const times: number[] = [];
  let longestTask = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longestTask = Math.max(longestTask, entry.duration);
  });
  observer.observe({ type: 'longtask' });
  for (let i = 0; i < runs; i++) {
    times.push(
      await timeOnce(async () => {
        await renderChartView(root);
        void root.offsetHeight;
      }),
    );
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  for (const entry of observer.takeRecords()) longestTask = Math.max(longestTask, entry.duration);
  observer.disconnect();
  return { median: median(times), longestTask };
}

export default async function outlyingDay({ root, report }: BenchContext): Promise<void> {
  const twoYears = tenYearChart().slice(-730);
  const shift = daysBetween(twoYears[twoYears.length - 1]!.date, todayKey());
  const chart = twoYears.map((day) => ({ ...day, date: addDays(day.date, shift) }));
  const mistyped = (date: string): Observation => ({ ...chart[0]!, date });
  root.classList.add('content', 'content--chart');
  root.style.width = '1100px';

  await fillStore(chart);
  const ordinary = await timeChart(root);
  await fillStore([mistyped('0006-11-19'), mistyped('1926-11-19'), ...chart]);
  const outlying = await timeChart(root);
  const cells = root.querySelectorAll('td').length;
  report(
    `chart of two years: median ${ms(ordinary.median)}, longest blocking task ` +
      `${ms(ordinary.longestTask)}; with days in 0006 and 1926: median ${ms(outlying.median)}, ` +
      `longest blocking task ${ms(outlying.longestTask)} (${cells} cells), ` +
      `${(outlying.median / ordinary.median).toFixed(2)}x the ordinary chart, blocking ` +
      `${outlying.longestTask < limitMs ? 'under' : 'OVER'} the ${limitMs} ms limit (${runs} runs)`,
  );
}
