// Reads every observation in date order: one read by key and a sort beat walking the date index
// several times over.
import type { Table } from 'dexie';
import { byDate } from '../chart-index';
import type { Observation } from '../records';

/** All observations of the table in date order. */
export async function readAllByDate(
  observations: Table<Observation, number>,
): Promise<Observation[]> {
  return (await observations.toArray()).sort(byDate);
}
