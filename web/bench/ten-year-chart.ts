// The 10-year chart the benchmarks share: 3,650 daily observations in cycles of 24 to 40 days.
import { addDays, type Observation } from '../src/core/index';

const chartStart = '2016-01-01';
const chartDays = 3650;

/** A repeatable pseudo-random sequence, so every run charts the same ten years. */
function seeded(seed: number): (n: number) => number {
  let state = seed;
  return (n) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state % n;
  };
}

/** The codes of one cycle: period, dry days, mucus build-up to the peak, dry days after it. */
function cycleDays(length: number, marksPeak: boolean): Partial<Observation>[] {
  const peakIndex = length - 14;
  const mucusFrom = Math.max(6, peakIndex - 4);
  const period: Partial<Observation>[] = [
    { bleeding: 'H' },
    { bleeding: 'M' },
    { bleeding: 'M' },
    { bleeding: 'L' },
    { bleeding: 'VL' },
  ];
  const rest: Partial<Observation>[] = [];
  for (let i = period.length; i < length; i++) {
    if (i < mucusFrom || i > peakIndex + 1)
      rest.push({ mucusStretch: i % 7 === 0 ? '4' : '0', frequency: 'x1' });
    else if (i < peakIndex - 1)
      rest.push({ mucusStretch: '6', mucusCharacteristics: ['C'], frequency: 'x2' });
    else if (i < peakIndex)
      rest.push({ mucusStretch: '10', mucusCharacteristics: ['K'], frequency: 'x3' });
    else if (i === peakIndex)
      rest.push({ mucusStretch: '10WL', frequency: 'AD', isPeakDay: marksPeak });
    else rest.push({ mucusStretch: '8', mucusCharacteristics: ['C'], frequency: 'x1' });
  }
  return [...period, ...rest];
}

/** Ten years of daily observations from 2016-01-01, the same in every run. */
export function tenYearChart(): Observation[] {
  const random = seeded(20160101);
  const observations: Observation[] = [];
  while (observations.length < chartDays) {
    const days = cycleDays(24 + random(17), random(10) < 7);
    for (const fields of days) {
      if (observations.length === chartDays) break;
      observations.push({
        isPeakDay: false,
        intercourse: random(6) === 0,
        stamp: 'green',
        updatedAt: '2026-01-01T00:00:00.000Z',
        ...fields,
        date: addDays(chartStart, observations.length),
      });
    }
  }
  return observations;
}
