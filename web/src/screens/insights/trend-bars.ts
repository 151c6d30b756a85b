// Geometry of the cycle-length bar chart in its 320 by 180 view box, unrounded.
export const VIEW_WIDTH = 320;
export const VIEW_HEIGHT = 180;
const PLOT_HEIGHT = 142;
const PLOT_TOP = 16;
const MAX_BAR_WIDTH = 36;
// Room a label of the given digits needs at font size 9: the widest digit of the page font is
// 0.71 em, plus a unit between neighbours.
const labelRoom = (digits: number): number => digits * 0.72 * 9 + 1;
const NICE_STEPS = [1, 2, 5];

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
  /** Whether the bar carries its value and ordinal: every bar while they fit side by side. */
  labelled: boolean;
}

export const ORDINAL_Y = 174;

/**
 * Every how many bars a value and ordinal are written: 1 while the widest label fits its slot,
 * otherwise the smallest of 2, 5, 10, 20, 50… whose labels stay clear of each other.
 */
export function labelStep(lengths: readonly number[]): number {
  const digits = Math.max(...[lengths.length, ...lengths].map((v) => String(v).length));
  const needed = labelRoom(digits) / (VIEW_WIDTH / lengths.length);
  for (let scale = 1; ; scale *= 10) {
    const step = NICE_STEPS.map((nice) => nice * scale).find((candidate) => candidate >= needed);
    if (step !== undefined) return step;
  }
}

export function trendBars(lengths: readonly number[]): TrendBar[] {
  const n = lengths.length;
  if (n === 0) return [];
  const max = Math.max(1, ...lengths);
  const slot = VIEW_WIDTH / n;
  const width = Math.min(MAX_BAR_WIDTH, 0.6 * slot);
  const step = labelStep(lengths);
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
      labelled: (i + 1) % step === 0,
    };
  });
}
