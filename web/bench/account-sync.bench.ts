// Cost of one upload and of one merge with nothing to move on a 10-year chart, against the local
// service, each beside the floor of its work: one read of all records plus one request carrying
// a body of the same size. Needs the service behind the harness's `/api/` (see run.sh).
import { setAccountState } from '../src/account/services/account-state';
import { cryptoService } from '../src/account/services/crypto-service';
import { syncService } from '../src/account/services/sync-service';
import { cycleService, db } from '../src/core/store/index';
import type { BenchContext } from './harness/measure';
import { median, ms, timeOnce } from './harness/measure';
import { tenYearChart } from './ten-year-chart';

const runs = 11;
const warmUps = 2;
const password = 'benchmark password';

function readAllRecords(): Promise<unknown> {
  return db.transaction('r', db.observations, db.cycles, db.settings, () =>
    Promise.all([db.observations.toArray(), db.cycles.toArray(), db.settings.get(1)]),
  );
}

async function signIn(): Promise<number> {
  const answer = await fetch('/api/auth/register', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({
      firstName: 'Bench',
      email: `bench-${Date.now()}@example.org`,
      password,
    }),
  });
  if (!answer.ok) throw new Error(`registration failed with ${answer.status}`);
  const { id, encryptionSalt } = (await answer.json()) as { id: unknown; encryptionSalt: string };
  setAccountState({ loggedIn: true, userId: id });
  return timeOnce(() => cryptoService.deriveAndStoreKey(password, encryptionSalt));
}

/** A body as large as the upload's, in the same field. */
function sameSizeBody(length: number): string {
  return JSON.stringify({ encryptedData: 'A'.repeat(length) });
}

async function series(work: () => Promise<unknown>, floor: () => Promise<unknown>) {
  const times: number[] = [];
  const floors: number[] = [];
  for (let i = 0; i < warmUps + runs; i++) {
    const f = await timeOnce(floor);
    const t = await timeOnce(work);
    if (i < warmUps) continue;
    floors.push(f);
    times.push(t);
  }
  return {
    time: median(times),
    floor: median(floors),
    paired: median(times.map((t, i) => t / floors[i])),
  };
}

export default async function accountSync({ report }: BenchContext): Promise<void> {
  await db.delete();
  await db.open();
  await db.observations.bulkAdd(tenYearChart());
  await cycleService.evaluateCycles();
  const derivation = await signIn();
  await syncService.upload();
  const copy = await (await fetch('/api/sync/download')).text();
  const uploadSize = (JSON.parse(copy) as { encryptedData: string }).encryptedData.length;
  const body = sameSizeBody(uploadSize);

  const upload = await series(
    () => syncService.upload(),
    async () => {
      await readAllRecords();
      await fetch('/api/sync/upload', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body,
      });
    },
  );
  await syncService.upload();
  const merge = await series(
    async () => {
      const result = await syncService.mergeWithServer();
      if (!result.inSync) throw new Error('the merge moved days');
    },
    async () => {
      await readAllRecords();
      await (await fetch('/api/sync/download')).text();
    },
  );
  const line = (label: string, s: { time: number; floor: number; paired: number }) =>
    `${label}: median ${ms(s.time)}, floor ${ms(s.floor)}, ${(s.time / s.floor).toFixed(2)}x floor (paired ${s.paired.toFixed(2)}x; goal ≤ 1.5x)`;
  report(
    `chart: ${await db.observations.count()} observations, encrypted copy ${(uploadSize / 1024).toFixed(0)} KiB`,
  );
  report(line('upload (snapshot, encryption, request)', upload));
  report(line('merge with nothing to move', merge));
  report(`key derivation, PBKDF2-SHA-256 600,000 iterations (once per sign-in): ${ms(derivation)}`);
}
