// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { el } from './dom';

describe('el', () => {
  it('puts strings in as text, never as markup', () => {
    const node = el('p', {}, '<b>x</b>', 3);
    expect(node.children).toHaveLength(0);
    expect(node.textContent).toBe('<b>x</b>3');
  });

  it('sets attributes, skips empty ones and wires handlers', () => {
    const onclick = vi.fn();
    const node = el('button', {
      class: 'btn',
      'aria-busy': true,
      hidden: false,
      title: null,
      onclick,
    });
    node.click();
    expect(node.getAttribute('class')).toBe('btn');
    expect(node.hasAttribute('aria-busy')).toBe(true);
    expect(node.hasAttribute('hidden')).toBe(false);
    expect(node.hasAttribute('title')).toBe(false);
    expect(onclick).toHaveBeenCalledOnce();
  });
});
