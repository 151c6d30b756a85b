// What the file tests reach from the page: the export service, the chart view and the store.
export { exportService } from '../../src/files/export-service';
export { renderChartView } from '../../src/screens/chart/chart-view';
export { renderCalendarView } from '../../src/screens/calendar/calendar-view';
export { db, cycleService } from '../../src/core/store';
