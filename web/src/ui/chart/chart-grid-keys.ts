// The chart table as one tab stop: arrow keys move between its days (stamps and placeholders),
// as in the grid pattern of WAI-ARIA, so the add button and the navigation stay a Tab away. Left
// and right follow a long cycle from the end of one of its rows to the row that continues it.

/** The days of the chart: stamps, and placeholders where they are buttons. */
export const daySelector = '.stamp-clickable, .chart-placeholder[role="button"]';

/** The days of a row in column order. */
function daysOf(row: Element): HTMLElement[] {
  return [...row.querySelectorAll<HTMLElement>(daySelector)];
}

function columnOf(day: HTMLElement): number {
  return day.closest('td')?.cellIndex ?? 0;
}

/** The day of a row closest to a column. */
function nearest(days: HTMLElement[], column: number): HTMLElement | undefined {
  let best: HTMLElement | undefined;
  for (const day of days) {
    if (!best || Math.abs(columnOf(day) - column) < Math.abs(columnOf(best) - column)) best = day;
  }
  return best;
}

/** Where a key moves focus from a day, or undefined when it does not move. */
function target(event: KeyboardEvent, day: HTMLElement, rows: Element[]): HTMLElement | undefined {
  const row = day.closest('tr')!;
  const r = rows.indexOf(row);
  const days = daysOf(row);
  const i = days.indexOf(day);
  const rowWithDays = (step: number, sameCycle = false): HTMLElement[] => {
    for (let k = r + step; k >= 0 && k < rows.length; k += step) {
      if (sameCycle && (rows[k] as HTMLElement).dataset.cycle !== row.dataset.cycle) return [];
      const found = daysOf(rows[k]!);
      if (found.length > 0) return found;
    }
    return [];
  };
  switch (event.key) {
    case 'ArrowLeft':
      return days[i - 1] ?? rowWithDays(-1, true).at(-1);
    case 'ArrowRight':
      return days[i + 1] ?? rowWithDays(1, true)[0];
    case 'ArrowUp':
      return nearest(rowWithDays(-1), columnOf(day));
    case 'ArrowDown':
      return nearest(rowWithDays(1), columnOf(day));
    case 'Home':
      return event.ctrlKey ? daysOf(rows[0]!)[0] : days[0];
    case 'End':
      return event.ctrlKey ? daysOf(rows.at(-1)!).at(-1) : days.at(-1);
    default:
      return undefined;
  }
}

/** Makes `day` the grid's one tab stop. */
function makeTabStop(table: HTMLElement, day: HTMLElement): void {
  for (const other of table.querySelectorAll<HTMLElement>(daySelector)) other.tabIndex = -1;
  day.tabIndex = 0;
}

/**
 * Turns the table into a grid with one tab stop, first on `initial` (or the first day); focus
 * given to any day, by click or by a redraw, makes that day the tab stop.
 */
export function makeChartGrid(table: HTMLTableElement, initial: HTMLElement | undefined): void {
  table.setAttribute('role', 'grid');
  const start =
    initial?.querySelector<HTMLElement>(daySelector) ?? table.querySelector(daySelector);
  if (start) makeTabStop(table, start);
  table.addEventListener('focusin', (event) => {
    const day = (event.target as HTMLElement).closest<HTMLElement>(daySelector);
    if (day) makeTabStop(table, day);
  });
  table.addEventListener('keydown', (event) => {
    const day = (event.target as HTMLElement).closest<HTMLElement>(daySelector);
    if (!day) return;
    const next = target(event, day, [...table.tBodies[0]!.rows]);
    if (!next) return;
    event.preventDefault();
    next.focus();
  });
}
