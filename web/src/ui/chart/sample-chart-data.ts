// The built-in sample chart: two fixed cycles that stand in for a new user's chart.
import { addDays, type Cycle, type Observation } from '../../core';

export interface SampleChartData {
  cycles: Cycle[];
  observationsByCycle: Map<number, Observation[]>;
}

type Flag = 'intercourse' | 'brown' | 'isPeakDay';

/** One table line: days `from`..`to` share these values; '' leaves a field out. */
type SampleLine = [
  from: number,
  to: number,
  bleeding: string,
  stretch: string,
  chars: string,
  frequency: string,
  stamp: string,
  flag?: Flag,
];

const FIRST_CYCLE: SampleLine[] = [
  [1, 1, 'H', '0', '', 'x3', 'red'],
  [2, 2, 'M', '0', '', 'x3', 'red'],
  [3, 3, 'M', '0', '', 'x2', 'red'],
  [4, 4, 'L', '0', '', 'x1', 'red'],
  [5, 5, 'VL', '0', '', 'x1', 'red'],
  [6, 8, '', '0', '', 'x1', 'green'],
  [9, 9, '', '4', '', 'x1', 'green', 'intercourse'],
  [10, 10, '', '4', '', 'x2', 'green'],
  [11, 11, '', '6', 'K', 'x2', 'whiteBaby'],
  [12, 12, '', '8', 'KL', 'x2', 'whiteBaby'],
  [13, 13, '', '10', 'KL', 'x3', 'whiteBaby'],
  [14, 14, '', '10', 'KL', 'AD', 'whiteBabyP', 'isPeakDay'],
  [15, 15, '', '0', '', 'x1', 'greenBaby1'],
  [16, 16, '', '0', '', 'x1', 'greenBaby2'],
  [17, 17, '', '0', '', 'x1', 'greenBaby3'],
  [18, 18, '', '0', '', 'x1', 'green', 'intercourse'],
  [19, 20, '', '0', '', 'x1', 'green'],
  [21, 21, '', '0', '', 'x1', 'green', 'intercourse'],
  [22, 29, '', '0', '', 'x1', 'green'],
];

const SECOND_CYCLE: SampleLine[] = [
  [1, 2, 'H', '0', '', 'x3', 'red'],
  [3, 3, 'M', '0', '', 'x2', 'red'],
  [4, 4, 'L', '0', '', 'x2', 'red'],
  [5, 5, 'VL', '0', '', 'x1', 'red'],
  [6, 6, '', '0', '', 'x1', 'red', 'brown'],
  [7, 8, '', '0', '', 'x1', 'green'],
  [9, 9, '', '0', '', 'x1', 'green', 'intercourse'],
  [10, 10, '', '0', '', 'x1', 'green'],
  [11, 11, '', '4', '', 'x1', 'green'],
  [12, 12, '', '4', '', 'x2', 'green'],
  [13, 13, '', '6', 'C', 'x2', 'whiteBaby'],
  [14, 14, '', '8', 'KL', 'x2', 'whiteBaby'],
  [15, 15, '', '10', 'KL', 'x3', 'whiteBaby'],
  [16, 16, '', '10', 'KL', 'AD', 'whiteBabyP', 'isPeakDay'],
  [17, 17, '', '0', '', 'x1', 'greenBaby1', 'intercourse'],
  [18, 18, '', '6', 'C', 'x1', 'whiteBaby2'],
  [19, 19, '', '0', '', 'x1', 'greenBaby3'],
  [20, 31, '', '0', '', 'x1', 'green'],
];

const SAMPLE_CYCLES: readonly Cycle[] = [
  { id: 1, startDate: '2025-01-01', endDate: '2025-01-30', length: 29, peakDay: '2025-01-14' },
  { id: 2, startDate: '2025-01-30', endDate: '2025-03-02', length: 31, peakDay: '2025-02-14' },
];

/** The month the calendar opens on for the sample: the month of the last sample cycle's start. */
export const SAMPLE_MONTH = { year: 2025, month: 0 } as const;

let shared: SampleChartData | undefined;

/** The chart's copy of the sample: built once, then the same object (with any edits) for the page's life. */
export function getSampleChartData(): SampleChartData {
  shared ??= buildSampleChartData();
  return shared;
}

/** A fresh, unedited copy of the sample. */
export function buildSampleChartData(): SampleChartData {
  const cycles = SAMPLE_CYCLES.map((cycle) => ({ ...cycle }));
  const lines = [FIRST_CYCLE, SECOND_CYCLE];
  const observationsByCycle = new Map<number, Observation[]>();
  cycles.forEach((cycle, i) => observationsByCycle.set(cycle.id!, expand(cycle, lines[i]!)));
  return { cycles, observationsByCycle };
}

/** All sample observations, both cycles, in cycle order. */
export function allSampleObservations(data: SampleChartData): Observation[] {
  return data.cycles.flatMap((cycle) => data.observationsByCycle.get(cycle.id!) ?? []);
}

function expand(cycle: Cycle, lines: SampleLine[]): Observation[] {
  const days: Observation[] = [];
  for (const line of lines) {
    for (let day = line[0]; day <= line[1]; day++) days.push(sampleDay(cycle, day, line));
  }
  return days;
}

function sampleDay(cycle: Cycle, day: number, line: SampleLine): Observation {
  const [, , bleeding, stretch, chars, frequency, stamp, flag] = line;
  const day0 = day - 1;
  const record: Record<string, unknown> = {
    id: cycle.id! * 100 + day0,
    date: addDays(cycle.startDate, day0),
    cycleId: cycle.id,
    isPeakDay: flag === 'isPeakDay',
    stamp,
  };
  if (bleeding) record.bleeding = bleeding;
  if (stretch) record.mucusStretch = stretch;
  if (chars) record.mucusCharacteristics = chars.split('');
  if (frequency) record.frequency = frequency;
  if (flag === 'intercourse' || flag === 'brown') record[flag] = true;
  return record as unknown as Observation;
}

/** Replaces the sample day with the edited one's date, keeping it in its cycle; unknown dates change nothing. */
export function saveSampleObservation(data: SampleChartData, edited: Observation): void {
  for (const [cycleId, days] of data.observationsByCycle) {
    const index = days.findIndex((day) => day.date === edited.date);
    if (index === -1) continue;
    days[index] = { ...edited, cycleId };
    return;
  }
}

/** Removes the sample day with that date from its cycle. */
export function deleteSampleObservation(data: SampleChartData, date: string): void {
  for (const [cycleId, days] of data.observationsByCycle) {
    const kept = days.filter((day) => day.date !== date);
    if (kept.length !== days.length) data.observationsByCycle.set(cycleId, kept);
  }
}
