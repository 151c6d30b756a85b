// Public names of the charting core: the pure rules over plain data (dates, codes, stamps). It has
// no side effects; the store and its services are in `./store`.
export { counted } from './counted';
export type { DateKey } from './date-key';
export {
  addDays,
  daysBetween,
  daysInMonth,
  isDateKey,
  parseDateKey,
  toDateKey,
  todayKey,
} from './date-key';
export {
  firstWeekdayOfMonth,
  monthDateKeys,
  monthDayLabel,
  monthDayLongLabel,
  monthYearLabel,
  weekdayShort,
} from './date-labels';
export type { BleedingCode, CharacteristicCode, FrequencyCode, MucusStretchCode } from './codes';
export {
  bleedingCodes,
  bleedingLabel,
  bleedingLabels,
  characteristicCodes,
  characteristicLabel,
  characteristicLabels,
  frequencyCodes,
  frequencyLabel,
  frequencyLabels,
  mucusStretchCodes,
  mucusStretchLabel,
  mucusStretchLabels,
  nonMucusCodes,
} from './codes';
export { formatObservationCode, observationCode } from './format-observation-code';
export { isMucusCode, isPeakTypeMucus } from './mucus';
export type {
  Cycle,
  DefaultView,
  Deletion,
  Observation,
  Settings,
  StampFields,
  Theme,
} from './records';
export type { StampName } from './stamp-names';
export { isFertileStamp, isStampName, stampNames } from './stamp-names';
export type { StampContext } from './stamp-context';
export { determineStamp } from './stamp-rules';
