import { describe, expect, it } from 'vitest';
import { coalescedRun } from './coalesced-run';

function deferredTask() {
  const pending: { resolve: (n: number) => void; reject: (e: Error) => void }[] = [];
  let started = 0;
  const task = () =>
    new Promise<number>((resolve, reject) => {
      started++;
      pending.push({ resolve, reject });
    });
  return { task, pending, started: () => started };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('coalescedRun', () => {
  it('runs one at a time and answers calls made meanwhile with one more run', async () => {
    const { task, pending, started } = deferredTask();
    const run = coalescedRun(task);
    const first = run();
    const second = run();
    const third = run();
    expect(started()).toBe(1);
    pending[0].resolve(1);
    expect(await first).toBe(1);
    await flush();
    expect(started()).toBe(2);
    pending[1].resolve(2);
    expect([await second, await third]).toEqual([2, 2]);
    const fourth = run();
    expect(started()).toBe(3);
    pending[2].resolve(3);
    expect(await fourth).toBe(3);
  });

  it('runs again after a failed run, and the failure reaches only its own callers', async () => {
    const { task, pending, started } = deferredTask();
    const run = coalescedRun(task);
    const first = run();
    const second = run();
    pending[0].reject(new Error('offline'));
    await expect(first).rejects.toThrow('offline');
    await flush();
    expect(started()).toBe(2);
    pending[1].resolve(5);
    expect(await second).toBe(5);
  });
});
