// The practitioner's copy of a chart: what a share link opens, written by the account's upload and
// read by the share viewer.
import type { Cycle, Observation } from './records';

export interface SharePayload {
  firstName: string;
  observations: Omit<Observation, 'notes'>[];
  cycles: Cycle[];
}
