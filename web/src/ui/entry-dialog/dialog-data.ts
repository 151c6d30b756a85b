// Where the entry dialog reads and writes days: the store, or an in-memory source such as the
// sample chart's. The stamp context always comes from the store.
import { type DateKey, type Observation, type StampContext } from '../../core';
import { cycleService, keepStoreAfterSave, observationService } from '../../core/store';

/** An in-memory list of days with the actions that replace saving and deleting in the store. */
export interface ObservationDialogSource {
  observations: Observation[];
  onSave: (record: Observation) => void | Promise<void>;
  onDelete: (date: DateKey) => void | Promise<void>;
}

export interface DialogData {
  stampContext(date: DateKey): Promise<StampContext>;
  byDate(date: DateKey): Promise<Observation | undefined>;
  /** Every day in date order. */
  all(): Promise<Observation[]>;
  save(record: Observation): Promise<void>;
  remove(date: DateKey): Promise<void>;
}

function fromSource(source: ObservationDialogSource): DialogData {
  return {
    stampContext: (date) => cycleService.getStampContext(date),
    byDate: async (date) => source.observations.find((o) => o.date === date),
    all: async () =>
      [...source.observations].sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0)),
    save: async (record) => source.onSave(record),
    remove: async (date) => source.onDelete(date),
  };
}

const fromStore: DialogData = {
  stampContext: (date) => cycleService.getStampContext(date),
  byDate: (date) => observationService.getByDate(date),
  all: () => observationService.getAll(),
  save: async (record) => {
    await observationService.save(record);
    // Asking never fails the save: a browser that refuses still holds the day just stored.
    keepStoreAfterSave(new Date()).catch((error: unknown) => console.error(error));
  },
  remove: (date) => observationService.delete(date),
};

export function dialogData(source?: ObservationDialogSource): DialogData {
  return source ? fromSource(source) : fromStore;
}
