// Cost of a save on a 10-year chart against the floor of the work: one read of all observations and
// one write of one record in one transaction.
import { addDays, type Observation } from '../src/core/index';
import { cycleService, db, observationService } from '../src/core/store/index';
import type { BenchContext } from './harness/measure';
import { median, ms, timeOnce } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 21;
const warmUps = 2;
let recordsWritten = 0;

function countWrites(): void {
  db.use({
    stack: 'dbcore',
    name: 'count-writes',
    create: (down) => ({
      ...down,
      table: (name) => {
        const table = down.table(name);
        return {
          ...table,
          mutate: (request) => {
            if (request.type === 'add' || request.type === 'put')
              recordsWritten += request.values.length;
            else if (request.type === 'delete') recordsWritten += request.keys.length;
            else recordsWritten += 1;
            return table.mutate(request);
          },
        };
      },
    }),
  });
}

async function floor(): Promise<void> {
  await db.transaction('rw', db.observations, async () => {
    const all = await db.observations.toArray();
    await db.observations.put(all[all.length - 1]);
  });
}

interface Series {
  times: number[];
  writes: number[];
}

async function measure(series: Series, work: () => Promise<unknown>): Promise<void> {
  recordsWritten = 0;
  series.times.push(await timeOnce(work));
  series.writes.push(recordsWritten);
}

export default async function storeSave({ report }: BenchContext): Promise<void> {
  countWrites();
  await db.delete();
  await db.open();
  const chart = tenYearChart();
  const setup = await timeOnce(async () => {
    await db.observations.bulkAdd(chart);
    await cycleService.evaluateCycles();
  });
  const cycles = await cycleService.getAll();
  report(
    `store: ${chart.length} observations, ${cycles.length} cycles (built and evaluated in ${ms(setup)})`,
  );

  const today = chart[chart.length - 1].date;
  const middle = cycles[Math.floor(cycles.length / 2)];
  const boundaryDay = addDays(middle.startDate, 15);
  const series = {
    floor: { times: [], writes: [] } as Series,
    current: { times: [], writes: [] } as Series,
    boundary: { times: [], writes: [] } as Series,
    evaluation: { times: [], writes: [] } as Series,
  };

  for (let i = 0; i < warmUps + runs; i++) {
    if (i === warmUps) for (const s of Object.values(series)) s.times.length = s.writes.length = 0;
    const stored = (await observationService.getByDate(today)) as Observation;
    const marked = (await observationService.getByDate(boundaryDay)) as Observation;
    await measure(series.floor, floor);
    await measure(series.current, () =>
      observationService.save({
        ...stored,
        mucusStretch: i % 2 === 0 ? '6' : '0',
        frequency: 'x1',
      }),
    );
    await measure(series.boundary, () =>
      observationService.save({ ...marked, isCycleStart: i % 2 === 0 ? true : undefined }),
    );
    await measure(series.evaluation, () => cycleService.evaluateCycles());
  }

  const floorMedian = median(series.floor.times);
  const line = (label: string, s: Series) => {
    const time = median(s.times);
    // Each run's ratio to the floor measured right before it, so the machine's load drifts out of it.
    const paired = median(s.times.map((t, i) => t / series.floor.times[i]));
    const writes = `records written median ${median(s.writes)} (${Math.min(...s.writes)}–${Math.max(...s.writes)})`;
    return `${label}: median ${ms(time)}, ${(time / floorMedian).toFixed(2)}x floor (paired ${paired.toFixed(2)}x); ${writes}`;
  };
  report(
    `floor, read all observations + write one record in one transaction: median ${ms(floorMedian)} (${runs} runs)`,
  );
  report(line('save of one day in the current cycle', series.current));
  report(line('save that moves a cycle boundary', series.boundary));
  report(line('evaluation with nothing to change', series.evaluation));
}
