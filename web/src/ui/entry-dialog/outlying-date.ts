// A day far from the rest of the chart is most often a mistyped year, and one such day widens every
// chart row to its distance: the dialog asks before saving it.
import { daysBetween, monthDayLabel, type DateKey } from '../../core';

/** Farther than this from every other recorded day, a date is asked about before saving. */
const MAX_GAP_DAYS = 365;

/**
 * The days between the date and the nearest other recorded day (or today, when there is none)
 * when the date lies after today or more than a year from every other day; otherwise undefined.
 * A first day in the past is never asked about: starting a chart from old notes is ordinary.
 * `others` are the recorded dates in date order, without the date itself.
 */
export function outlyingDistance(
  date: DateKey,
  others: readonly DateKey[],
  today: DateKey,
): number | undefined {
  const anchors = others.length === 0 ? [today] : neighbours(date, others);
  const nearest = Math.min(...anchors.map((anchor) => Math.abs(daysBetween(anchor, date))));
  if (date > today || (others.length > 0 && nearest > MAX_GAP_DAYS)) return nearest;
  return undefined;
}

/** The recorded dates just before and just after the date. */
function neighbours(date: DateKey, others: readonly DateKey[]): DateKey[] {
  const after = others.findIndex((other) => other > date);
  if (after === -1) return [others.at(-1)!];
  return after === 0 ? [others[0]!] : [others[after - 1]!, others[after]!];
}

/**
 * How many of `added` would be outlying days once stored beside `recorded` (dates may repeat
 * between the two and come in any order): each is weighed against its nearest neighbours among
 * all of them, as a day saved alone is.
 */
export function countOutlying(
  added: readonly DateKey[],
  recorded: readonly DateKey[],
  today: DateKey,
): number {
  const incoming = new Set(added);
  const all = [...new Set([...recorded, ...added])].sort();
  return all.filter((date, index) => {
    if (!incoming.has(date)) return false;
    const others = [all[index - 1], all[index + 1]].filter((other) => other !== undefined);
    return outlyingDistance(date, others, today) !== undefined;
  }).length;
}

/** The question asked before saving an outlying date. */
export function outlyingQuestion(date: DateKey, days: number): string {
  const unit = days === 1 ? 'day' : 'days';
  return `${monthDayLabel(date)}, ${date.slice(0, 4)} is ${days.toLocaleString('en-US')} ${unit} from your other days. Save it anyway?`;
}
