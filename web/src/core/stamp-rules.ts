// The stamp rule: chooses a day's stamp name from its record and its StampContext.
import { isMucusCode } from './mucus';
import type { StampFields } from './records';
import type { StampContext } from './stamp-context';
import type { StampName } from './stamp-names';

const flowCodes = ['H', 'M', 'L', 'VL'];

function postPeakNumber(context: StampContext): 1 | 2 | 3 | undefined {
  const n = context.postPeakCount;
  return n === 1 || n === 2 || n === 3 ? n : undefined;
}

function isYellowOverride(override: unknown): boolean {
  return override === 'yellow' || override === 'yellowBaby';
}

/**
 * The stamp name of a day. Tests run in order and the first that holds decides: a marked Peak Day,
 * the post-peak count, the stored override, bleeding, mucus, the fertile window, and plain green.
 * Only `isPeakDay`, `stampOverride`, `bleeding`, `brown` and `mucusStretch` are read.
 */
export function determineStamp(day: StampFields, context: StampContext = {}): StampName {
  if (day.isPeakDay === true) return 'whiteBabyP';
  const mucus = isMucusCode(day.mucusStretch);
  const n = postPeakNumber(context);
  if (n !== undefined) {
    if (isYellowOverride(day.stampOverride)) return `yellowBaby${n}`;
    return mucus ? `whiteBaby${n}` : `greenBaby${n}`;
  }
  // A stored override is shown as written; only the two yellow forms are ever written.
  if (day.stampOverride) return day.stampOverride as StampName;
  const bleeding = day.bleeding !== undefined && flowCodes.includes(day.bleeding);
  if (bleeding || day.brown === true) return 'red';
  if (mucus) return context.pastPostPeakWindow === true ? 'white' : 'whiteBaby';
  // A bleeding code outside the vocabulary is neither red nor fertile-window green.
  return context.inFertileWindow === true && !day.bleeding ? 'greenBaby' : 'green';
}
