// The chart's zoom mode, kept in local storage under `chartZoom` (absent means normal).
export type ChartZoom = 'normal' | 'compact' | 'trend';

const KEY = 'chartZoom';

export const ZOOM_MODES: readonly { mode: ChartZoom; label: string; name: string }[] = [
  { mode: 'normal', label: 'Normal', name: 'Normal zoom' },
  { mode: 'compact', label: 'Compact', name: 'Compact zoom — smaller stamps' },
  { mode: 'trend', label: 'Trend', name: 'Trend view — dense overview' },
];

/** The stored mode; anything but "compact" or "trend" reads as normal. */
export function readChartZoom(): ChartZoom {
  const value = localStorage.getItem(KEY);
  return value === 'compact' || value === 'trend' ? value : 'normal';
}

/** Stores the mode; normal removes the key. */
export function writeChartZoom(mode: ChartZoom): void {
  if (mode === 'normal') localStorage.removeItem(KEY);
  else localStorage.setItem(KEY, mode);
}
