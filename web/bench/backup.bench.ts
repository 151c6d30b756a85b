// Backup export and import on the 10-year chart against the floor of their work: for the export
// one read of all records plus JSON.stringify; for the import into an empty store one bulk add of
// the same records plus one evaluation.
import { cycleService, db } from '../src/core/store/index';
import { exportService } from '../src/files/export-service';
import type { BenchContext } from './harness/measure';
import { median, ms, timeOnce } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 9;
const warmUps = 1;

async function emptyStore(): Promise<void> {
  await db.transaction('rw', db.cycles, db.observations, async () => {
    await db.cycles.clear();
    await db.observations.clear();
  });
}

async function exportFloor(): Promise<string> {
  const [cycles, observations] = await db.transaction('r', db.cycles, db.observations, () =>
    Promise.all([db.cycles.toArray(), db.observations.toArray()]),
  );
  return JSON.stringify({ cycles, observations });
}

/** The records of a backup as a plain bulk add would take them: without their keys. */
function withoutIds<T extends { id?: number }>(records: T[]): T[] {
  return records.map(({ id: _id, ...rest }) => rest as T);
}

async function importFloor(cycles: never[], observations: never[]): Promise<void> {
  await db.transaction('rw', db.cycles, db.observations, async () => {
    await db.cycles.bulkAdd(cycles);
    await db.observations.bulkAdd(observations);
  });
  await cycleService.evaluateCycles();
}

function ratio(a: number, b: number): string {
  return `${(a / b).toFixed(2)}×`;
}

export default async function backup({ report }: BenchContext): Promise<void> {
  await db.delete();
  await db.open();
  await db.observations.bulkAdd(tenYearChart());
  await cycleService.evaluateCycles();
  const text = await exportService.exportJSON();
  const csv = await exportService.exportCSV();
  const parsed = JSON.parse(text) as { cycles: never[]; observations: never[] };
  report(
    `backup: ${parsed.observations.length} observations, ${parsed.cycles.length} cycles; ` +
      `JSON ${(text.length / 1024).toFixed(0)} KiB, CSV ${(csv.length / 1024).toFixed(0)} KiB`,
  );

  const times = { exportFloor: [] as number[], exported: [] as number[] };
  for (let i = 0; i < warmUps + runs; i++) {
    const floor = await timeOnce(exportFloor);
    const exported = await timeOnce(exportService.exportJSON);
    if (i < warmUps) continue;
    times.exportFloor.push(floor);
    times.exported.push(exported);
  }
  const exportMedian = median(times.exported);
  const exportFloorMedian = median(times.exportFloor);
  report(
    `export: ${ms(exportMedian)} vs floor ${ms(exportFloorMedian)} (read + JSON.stringify): ` +
      `${ratio(exportMedian, exportFloorMedian)} (goal ≤ 1.5×)`,
  );

  const cycles = withoutIds(parsed.cycles);
  const observations = withoutIds(parsed.observations);
  const imports = { floor: [] as number[], imported: [] as number[] };
  for (let i = 0; i < warmUps + runs; i++) {
    await emptyStore();
    const floor = await timeOnce(() => importFloor(cycles, observations));
    await emptyStore();
    const imported = await timeOnce(() => exportService.importJSON(text, () => true));
    if (i < warmUps) continue;
    imports.floor.push(floor);
    imports.imported.push(imported);
  }
  const importMedian = median(imports.imported);
  const importFloorMedian = median(imports.floor);
  report(
    `import into an empty store: ${ms(importMedian)} vs floor ${ms(importFloorMedian)} ` +
      `(bulk add + one evaluation): ${ratio(importMedian, importFloorMedian)} (goal ≤ 2×)`,
  );
}
