// Runs the benchmark named in `?bench=` (a module bench/<name>.bench.ts) and reports its lines
// through the console; the runner reads them and `window.benchStatus` tells it when it is done.
import type { Bench } from './measure';

const benches = import.meta.glob<{ default: Bench }>('../*.bench.ts');

declare global {
  interface Window {
    benchStatus?: string;
  }
}

async function main(): Promise<void> {
  const name = new URLSearchParams(location.search).get('bench') ?? '';
  const load = benches[`../${name}.bench.ts`];
  if (!load) throw new Error(`no benchmark named "${name}"`);
  const bench = (await load()).default;
  await bench({
    root: document.getElementById('bench-root') as HTMLElement,
    report: (line) => console.log(line),
  });
}

main().then(
  () => (window.benchStatus = 'done'),
  (error: unknown) =>
    (window.benchStatus = `failed: ${error instanceof Error ? error.stack : String(error)}`),
);
