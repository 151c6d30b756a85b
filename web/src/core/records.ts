// The three records of the local store. Field names are also the keys of the JSON forms
// (backup, sync, share links), so they are fixed. Optional booleans are true or absent.
// Stored records may carry further fields (e.g. from a newer backup); the store keeps them.
import type { BleedingCode, CharacteristicCode, FrequencyCode, MucusStretchCode } from './codes';
import type { DateKey } from './date-key';
import type { StampName } from './stamp-names';

/** One charted day; at most one per date. */
export interface Observation {
  id?: number;
  date: DateKey;
  bleeding?: BleedingCode;
  brown?: boolean;
  mucusStretch?: MucusStretchCode;
  mucusCharacteristics?: CharacteristicCode[];
  frequency?: FrequencyCode;
  isPeakDay: boolean;
  isCycleStart?: boolean;
  stampOverride?: 'yellow' | 'yellowBaby';
  intercourse: boolean;
  notes?: string;
  stamp: StampName;
  cycleId?: number;
  /** When the day was last changed; absent on days from old backups, which then lose every merge. */
  updatedAt?: string;
}

/**
 * A day that was deleted, and when: it travels with the account's copy so that the deletion
 * reaches every device and weighs against edits by the same later-change-wins rule.
 */
export interface Deletion {
  date: DateKey;
  deletedAt: string;
}

/** One menstrual cycle, derived from the observations. `endDate` is exclusive. */
export interface Cycle {
  id?: number;
  startDate: DateKey;
  endDate?: DateKey;
  length?: number;
  peakDay?: DateKey;
}

export type Theme = 'system' | 'light' | 'dark';
export type DefaultView = 'chart' | 'calendar';

/** The single settings record, always `id` 1. */
export interface Settings {
  id: 1;
  defaultView: DefaultView;
  theme?: Theme;
  bipDescription?: string;
}

/** The fields `determineStamp` reads; the entry dialog passes just these for its preview. */
export type StampFields = Partial<
  Pick<Observation, 'isPeakDay' | 'stampOverride' | 'bleeding' | 'brown' | 'mucusStretch'>
>;
