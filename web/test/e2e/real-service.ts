// Starts the real vespane-server binary on a loopback port with a fresh data folder, hosting the
// built pages as users get them. Every spec takes `test` from here: one service per worker.
import { test as base } from '@playwright/test';
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const webRoot = resolve(import.meta.dirname, '../../dist');
const defaultBinary = resolve(import.meta.dirname, '../../../build/test/server/vespane-server');

export interface RealService {
  /** The service's origin, e.g. `http://127.0.0.1:41234`; also its public URL. */
  url: string;
  dataDir: string;
  /** The service's log so far (one line per request). */
  log(): string;
  /** The texts of the mails in the outbox, oldest first. */
  outbox(): string[];
}

function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

async function waitUntilAnswering(url: string, child: ChildProcess): Promise<void> {
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`vespane-server exited with ${child.exitCode}`);
    try {
      await fetch(`${url}/api/auth/me`);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  throw new Error(`vespane-server did not answer at ${url}`);
}

export interface ServiceOptions {
  /** The folder of pages it hosts; default the built pages in dist/. */
  webRoot?: string;
  /** The loopback port it listens on; default a free one. */
  port?: number;
  /** More flags, as an operator would give them. */
  args?: string[];
}

export interface StartedService extends RealService {
  /** Ends the process, keeping its port and data folder: the network is gone for the pages. */
  pause(): Promise<void>;
  /** Starts it again on the same port with the same data folder. */
  resume(): Promise<void>;
  /** Ends it and removes its data folder. */
  stop(): Promise<void>;
}

function endProcess(child: ChildProcess): Promise<unknown> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  return exited;
}

/** Starts a service on a free loopback port with a fresh data folder. */
export async function startRealService(options: ServiceOptions = {}): Promise<StartedService> {
  const binary = process.env.VESPANE_SERVER_BIN ?? defaultBinary;
  if (!existsSync(binary)) throw new Error(`Build the service first: ${binary} is missing`);
  const root = mkdtempSync(join(tmpdir(), 'vespane-e2e-'));
  const dataDir = join(root, 'data');
  const port = options.port ?? (await freePort());
  const url = `http://127.0.0.1:${port}`;
  let logText = '';
  const collect = (chunk: Buffer): void => {
    logText += chunk.toString();
  };
  const launch = async (): Promise<ChildProcess> => {
    const child = spawn(
      binary,
      [
        '--listen',
        `127.0.0.1:${port}`,
        '--data-dir',
        dataDir,
        '--web-root',
        options.webRoot ?? webRoot,
        ...(options.args ?? []),
      ],
      { env: { ...process.env, VESPANE_PUBLIC_URL: url }, stdio: ['ignore', 'pipe', 'pipe'] },
    );
    child.stdout?.on('data', collect);
    child.stderr?.on('data', collect);
    await waitUntilAnswering(url, child);
    return child;
  };
  let child = await launch();
  const outboxDir = join(dataDir, 'outbox');
  return {
    url,
    dataDir,
    log: () => logText,
    outbox: () =>
      existsSync(outboxDir)
        ? readdirSync(outboxDir)
            .sort()
            .map((name) => readFileSync(join(outboxDir, name), 'utf8'))
        : [],
    pause: async () => {
      await endProcess(child);
    },
    resume: async () => {
      child = await launch();
    },
    stop: async () => {
      await endProcess(child);
      rmSync(root, { recursive: true, force: true });
    },
  };
}

/**
 * Every test's pages are served by its worker's real service: `baseURL` points at it, so
 * `page.goto('/...')` opens the pages with the service's headers, caching and compression, and
 * the pages' `/api/` requests reach it from the same origin.
 */
export const test = base.extend<object, { realService: RealService }>({
  realService: [
    // eslint-disable-next-line no-empty-pattern
    async ({}, use) => {
      const service = await startRealService();
      await use(service);
      await service.stop();
    },
    { scope: 'worker' },
  ],
  baseURL: async ({ realService }, use) => use(realService.url),
});

// The rest of Playwright's test API as is, so a spec needs this one import.
export * from '@playwright/test';
