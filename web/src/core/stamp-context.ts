// Where a day lies relative to its cycle's Peak Day: the input of the stamp rule besides the day itself.
import type { DateKey } from './date-key';

/**
 * One of five shapes: empty; fertile window (`inFertileWindow`); peak (`peakDay` alone);
 * post-peak count (`peakDay` and `postPeakCount` 1-3); past the count (`peakDay` and `pastPostPeakWindow`).
 */
export interface StampContext {
  peakDay?: DateKey;
  postPeakCount?: 1 | 2 | 3;
  pastPostPeakWindow?: boolean;
  inFertileWindow?: boolean;
}
