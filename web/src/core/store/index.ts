// Public names of the local store: the OvuLedger database and the services that own its tables,
// the notice of changed days and the seam to the account's upload. Importing it opens the database.
export { OvuLedger, db } from './ovu-ledger';
export { settingsService } from './settings-service';
export { chartStore, type ChartRecords, type DayWrites } from './chart-store';
export { observationService, type ObservationInput } from './observation-service';
export { cycleService } from './cycle-service';
export { browserMayClearStore, firstDaySavedAt, keepStoreAfterSave } from './browser-storage';
export type { EvaluationResult } from './evaluate-cycles';
export { readMonth, readSummary, type MonthRead, type SummaryRead } from './screen-reads';
export {
  announceDaysChanged,
  onDaysChanged,
  type DayChange,
  type DayChangeListener,
} from './day-changes';
export {
  connectAccount,
  disconnectAccount,
  syncFailedMessage,
  type AccountLink,
} from './account-link';
