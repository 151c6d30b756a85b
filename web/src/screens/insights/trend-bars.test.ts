import { describe, expect, it } from 'vitest';
import { labelStep, trendBars } from './trend-bars';

describe('trendBars', () => {
  it('draws one cycle as a single full-height bar in the middle', () => {
    expect(trendBars([29])).toEqual([
      {
        value: 29,
        ordinal: 1,
        x: 142,
        y: 16,
        width: 36,
        height: 142,
        labelX: 160,
        valueY: 12,
        labelled: true,
      },
    ]);
  });

  it('scales bars to the longest cycle', () => {
    const [first, second] = trendBars([10, 40]);
    expect(first).toMatchObject({ height: 35.5, y: 122.5, x: 62, width: 36 });
    expect(second).toMatchObject({ height: 142, y: 16, x: 222 });
  });

  it('narrows bars to 0.6 of the slot when many cycles share the width', () => {
    const bars = trendBars(Array.from({ length: 20 }, (_, i) => 25 + (i % 5)));
    expect(bars[0]!.width).toBeCloseTo(9.6);
    expect(bars[1]!.x - bars[0]!.x).toBeCloseTo(16);
    expect(bars[19]).toMatchObject({ ordinal: 20 });
    expect(bars[19]!.x).toBeCloseTo(19 * 16 + 3.2);
  });

  it('keeps a visible bar for a zero length and never divides by zero', () => {
    const [bar] = trendBars([0]);
    expect(bar).toMatchObject({ height: 1, y: 158 });
  });

  it('draws nothing without completed cycles', () => {
    expect(trendBars([])).toEqual([]);
  });

  it.each([
    // cycles, longest, step: two-digit labels fit slots of 16 and 14.5 but not of 12.8
    [20, 40, 1],
    [22, 40, 1],
    [25, 40, 2],
    [30, 40, 2],
    [60, 40, 5],
    // three-digit ordinals from the hundredth cycle on, or a cycle of 100 days or more
    [99, 40, 5],
    [115, 40, 10],
    [20, 120, 2],
    [400, 40, 50],
  ])('%i cycles up to %i days long are labelled every %i bars', (count, longest, step) => {
    const lengths = Array.from({ length: count }, (_, i) => (i === 0 ? longest : 28));
    expect(labelStep(lengths)).toBe(step);
    const labelled = trendBars(lengths).filter((bar) => bar.labelled);
    expect(labelled.map((bar) => bar.ordinal)).toEqual(
      Array.from({ length: Math.floor(count / step) }, (_, i) => (i + 1) * step),
    );
  });
});
