// @vitest-environment happy-dom
import { beforeAll, describe, expect, it } from 'vitest';
import { routeTable } from '../routes';
import { compilePattern, match, on, pathOfHash } from './router';

describe('compilePattern', () => {
  it.each([
    ['/', '/', {}],
    ['/day/:date', '/day/2025-01-05', { date: '2025-01-05' }],
    ['/reset-password/:token', '/reset-password/abc%20def', { token: 'abc%20def' }],
    ['/a/:first_1/b/:second', '/a/x/b/y.z', { first_1: 'x', second: 'y.z' }],
  ])('%s matches %s', (path, input, params) => {
    const { pattern, paramNames } = compilePattern(path);
    const found = pattern.exec(input);
    expect(found).not.toBeNull();
    expect(Object.fromEntries(paramNames.map((name, i) => [name, found?.[i + 1]]))).toEqual(params);
  });

  it.each([
    ['/', ''],
    ['/chart', '/chart/'],
    ['/chart', '/xchart'],
    ['/day/:date', '/day/'],
    ['/day/:date', '/day/2025-01-05/x'],
    ['/calendar', '/calendar?month=3'],
    ['/a.b', '/aXb'],
  ])('%s does not match %s', (path, input) => {
    expect(compilePattern(path).pattern.test(input)).toBe(false);
  });
});

describe('pathOfHash', () => {
  it.each([
    ['', '/'],
    ['#', '/'],
    ['#/', '/'],
    ['#/chart', '/chart'],
  ])('%j gives %s', (hash, path) => expect(pathOfHash(hash)).toBe(path));
});

describe('the route table', () => {
  const seen: string[] = [];
  beforeAll(() => routeTable.forEach((route) => on(route.path, () => seen.push(route.path))));

  it.each([
    ['/', '/', 'chart'],
    ['/chart', '/chart', 'chart'],
    ['/day/2025-01-05', '/day/:date', 'day'],
    ['/verify-email/t0k', '/verify-email/:token', 'settings'],
    ['/guide', '/guide', 'settings'],
  ])('routes %s to %s with nav key %s', (path, route, navKey) => {
    seen.length = 0;
    match(path)?.handler({});
    expect(seen).toEqual([route]);
    expect(routeTable.find((r) => r.path === route)?.navKey).toBe(navKey);
  });

  it.each(['/nothing', '/day/2025-01-05/x', '/calendar?month=3', '/Chart'])(
    'finds no route for %s',
    (path) => expect(match(path)).toBeUndefined(),
  );
});
