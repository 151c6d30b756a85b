// What the dialog tests reach from the page: the entry dialog and the store it writes to.
export { openObservationDialog } from '../../src/ui/entry-dialog/entry-dialog';
export { db, observationService } from '../../src/core/store';
