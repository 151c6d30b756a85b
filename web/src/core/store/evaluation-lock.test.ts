import { describe, expect, it } from 'vitest';
import { withEvaluationLock } from './evaluation-lock';

describe('withEvaluationLock without Web Locks', () => {
  it('runs work one at a time in call order and moves on after a failure', async () => {
    const log: string[] = [];
    const step =
      (name: string, fail = false) =>
      async () => {
        log.push(`${name} start`);
        await new Promise((resolve) => setTimeout(resolve, 5));
        log.push(`${name} end`);
        if (fail) throw new Error(name);
        return name;
      };
    const results = await Promise.allSettled([
      withEvaluationLock(step('a')),
      withEvaluationLock(step('b', true)),
      withEvaluationLock(step('c')),
    ]);
    expect(log).toEqual(['a start', 'a end', 'b start', 'b end', 'c start', 'c end']);
    expect(results.map((r) => r.status)).toEqual(['fulfilled', 'rejected', 'fulfilled']);
  });
});
