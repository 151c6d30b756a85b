// The chart file: one line per day, then a summary line per cycle; opens in any spreadsheet.
import { byDate } from '../core/chart-index';
import { daysBetween, formatObservationCode, type Cycle, type Observation } from '../core';

const dayHeader =
  'Date,Cycle #,Code,Stamp,Bleeding,Brown,Mucus Stretch,Mucus Chars,Frequency,Peak Day,Intercourse,Notes';
const cycleHeader =
  'Cycle #,Start Date,End Date,Length (days),Peak Day,Peak Day #,Post-Peak Length';

/** A text field in double quotes, inner quotes doubled; line breaks stay inside the quotes. */
function quoted(text: string): string {
  return `"${text.replaceAll('"', '""')}"`;
}

const flag = (on: boolean | undefined): string => (on === true ? 'Y' : '');

function dayLine(day: Observation, cycleNumber: number | undefined): string {
  const code = formatObservationCode(
    day.bleeding,
    day.mucusStretch,
    day.mucusCharacteristics,
    day.frequency,
    day.brown,
  );
  return [
    day.date,
    cycleNumber ?? '',
    quoted(code),
    day.stamp ?? '',
    day.bleeding ?? '',
    flag(day.brown),
    day.mucusStretch ?? '',
    (day.mucusCharacteristics ?? []).join(''),
    day.frequency ?? '',
    flag(day.isPeakDay),
    flag(day.intercourse),
    quoted(day.notes ?? ''),
  ].join(',');
}

function cycleLine(cycle: Cycle, number: number): string {
  const peakNumber =
    cycle.peakDay === undefined ? undefined : daysBetween(cycle.startDate, cycle.peakDay) + 1;
  const postPeak = peakNumber !== undefined && cycle.length ? cycle.length - peakNumber : undefined;
  return [
    number,
    cycle.startDate,
    cycle.endDate ?? '(current)',
    cycle.length ?? '',
    cycle.peakDay ?? '',
    peakNumber ?? '',
    postPeak ?? '',
  ].join(',');
}

/** The chart file's text for the stored records; cycles are numbered from 1 in start order. */
export function chartCsv(cycles: readonly Cycle[], observations: readonly Observation[]): string {
  const ordered = [...cycles].sort((a, b) =>
    a.startDate < b.startDate ? -1 : a.startDate > b.startDate ? 1 : 0,
  );
  const numberOf = new Map<number | undefined, number>(
    ordered.map((cycle, i) => [cycle.id, i + 1]),
  );
  const days = [...observations].sort(byDate);
  const lines = [
    dayHeader,
    ...days.map((day) =>
      dayLine(day, day.cycleId === undefined ? undefined : numberOf.get(day.cycleId)),
    ),
    '',
    'Cycle Summary',
    cycleHeader,
    ...ordered.map((cycle, i) => cycleLine(cycle, i + 1)),
  ];
  return lines.join('\n');
}
