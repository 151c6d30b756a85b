// Geometry of the cycle-length bar chart in its 320 by 180 view box, unrounded.
export const VIEW_WIDTH = 320;
export const VIEW_HEIGHT = 180;
const PLOT_HEIGHT = 142;
const PLOT_TOP = 16;
const MAX_BAR_WIDTH = 36;

export interface TrendBar {
  value: number;
  ordinal: number;
  x: number;
  y: number;
  width: number;
  /** Drawn height: never less than 1 so that a bar always shows. */
  height: number;
  /** Centre of the bar, where its value and ordinal are written. */
  labelX: number;
  valueY: number;
}

export const ORDINAL_Y = 174;

export function trendBars(lengths: readonly number[]): TrendBar[] {
  const n = lengths.length;
  if (n === 0) return [];
  const max = Math.max(1, ...lengths);
  const slot = VIEW_WIDTH / n;
  const width = Math.min(MAX_BAR_WIDTH, 0.6 * slot);
  return lengths.map((value, i) => {
    const h = (value / max) * PLOT_HEIGHT;
    const x = i * slot + (slot - width) / 2;
    const y = PLOT_TOP + (PLOT_HEIGHT - h);
    return {
      value,
      ordinal: i + 1,
      x,
      y,
      width,
      height: Math.max(h, 1),
      labelX: x + width / 2,
      valueY: y - 4,
    };
  });
}
