// Small timing helpers shared by the benchmarks.

/** What a benchmark gets: an element to render into and a way to print a line of figures. */
export interface BenchContext {
  root: HTMLElement;
  report(line: string): void;
}

export type Bench = (context: BenchContext) => Promise<void>;

export function median(samples: readonly number[]): number {
  const sorted = [...samples].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Milliseconds that one run of `work` takes. */
export async function timeOnce(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

/** A figure in milliseconds with two decimals. */
export function ms(value: number): string {
  return `${value.toFixed(2)} ms`;
}
