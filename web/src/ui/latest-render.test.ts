// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { claimRender } from './latest-render';

describe('claimRender', () => {
  it('outdates an earlier render of the same container only', () => {
    const main = document.createElement('main');
    const other = document.createElement('div');
    const first = claimRender(main);
    const elsewhere = claimRender(other);
    expect(first()).toBe(true);
    const second = claimRender(main);
    expect(first()).toBe(false);
    expect(second()).toBe(true);
    expect(elsewhere()).toBe(true);
  });
});
