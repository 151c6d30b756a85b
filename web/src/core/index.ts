// Public names of the charting core: dates, codes, stamp rules, the store and its services.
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
export { formatObservationCode } from './format-observation-code';
export { isMucusCode, isPeakTypeMucus } from './mucus';
export type { Cycle, DefaultView, Observation, Settings, StampFields, Theme } from './records';
export type { StampName } from './stamp-names';
export { isFertileStamp, isStampName, stampNames } from './stamp-names';
export type { StampContext } from './stamp-context';
export { determineStamp } from './stamp-rules';
export { OvuLedger, db } from './ovu-ledger';
export { ensureSettings } from './ensure-settings';
export { observationService, type ObservationInput } from './observation-service';
export { cycleService } from './cycle-service';
export {
  announceDaysChanged,
  onDaysChanged,
  type DayChange,
  type DayChangeListener,
} from './day-changes';
export type { EvaluationResult } from './evaluate-cycles';
export {
  connectAccount,
  disconnectAccount,
  syncFailedMessage,
  type AccountLink,
} from './account-link';
export { readMonth, readSummary, type MonthRead, type SummaryRead } from './screen-reads';
